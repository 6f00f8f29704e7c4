/*
 * Limits posts per client network with token buckets in a fixed table. Each request is charged to
 * two buckets, a narrow-network one and a wider-network one with largura times the rate and burst.
 * Both must hold a token to pass. A mutex guards the table. permite is the only entry point.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace site {

// At least one bucket, so slot's modulo never divides by zero.
RateLimiter::RateLimiter(double porSegundo, int rajada, int largura, int baldes)
    : m_taxa(porSegundo), m_rajada(rajada), m_largura(largura), m_baldes(static_cast<std::size_t>(std::max(1, baldes)))
{
}

size_t RateLimiter::slot(const Endereco &e, int bytesDeRede, quint8 nivel) const
{
    // Xor then multiply per byte (FNV-1a). Mixing in nivel puts the two prefix levels on different
    // slots.
    quint64 h = 1469598103934665603ull ^ nivel;
    for (int i = 0; i < bytesDeRede; ++i) {
        h ^= e.bytes[size_t(i)];
        h *= 1099511628211ull;
    }
    h ^= h >> 29;
    return size_t(h % m_baldes.size());
}

double RateLimiter::enche(Balde &b, double taxa, double cheio, qint64 agoraMs) const
{
    // A never-used bucket starts full.
    if (b.fichas < 0)
        b.fichas = cheio;
    else
        b.fichas = std::min(cheio, b.fichas + double(agoraMs - b.ultimo) * taxa / 1000.0);
    b.ultimo = agoraMs;
    return b.fichas;
}

bool RateLimiter::permite(const Endereco &cliente, qint64 agoraMs, int *esperaS)
{
    const bool v4 = cliente.v4();
    // IPv4: /24 and /16 (12 bytes of mapping first); IPv6: /64 and /48.
    const size_t estreita = slot(cliente, v4 ? 15 : 8, 1);
    const size_t larga = slot(cliente, v4 ? 14 : 6, 2);
    std::lock_guard<std::mutex> l(m_m);
    Balde &a = m_baldes[estreita];
    Balde &b = m_baldes[larga];
    const double fa = enche(a, m_taxa, m_rajada, agoraMs);
    const double fb = enche(b, m_taxa * m_largura, m_rajada * m_largura, agoraMs);
    // A refusal takes no token from either bucket.
    if (fa >= 1 && fb >= 1) {
        a.fichas -= 1;
        b.fichas -= 1;
        return true;
    }
    if (esperaS) {
        const double taxa = std::max(m_taxa, 1e-6);
        const double sa = fa >= 1 ? 0 : (1 - fa) / taxa;
        // Waiting time is counted on the emptier bucket. For example, fa = 0.4 at 0.5 per second
        // needs 1.2 s, reported as 2.
        const double sb = fb >= 1 ? 0 : (1 - fb) / (taxa * m_largura);
        *esperaS = std::max(1, int(std::ceil(std::max(sa, sb))));
    }
    return false;
}

}  // namespace site
