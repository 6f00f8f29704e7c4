#pragma once
// Posts allowed per client: a token bucket per network, not per address, in
// a table of fixed size. A client that hops between addresses stays in its
// /24 (IPv4) or /64 (IPv6) and, across many of those, in its /16 or /48,
// which has a bucket of its own with a few bursts' worth. The table keeps no
// addresses: networks that fall on the same slot share its bucket, so a flood
// of new addresses neither grows the memory nor ever finds a full bucket that
// a forgotten entry would have handed it.

#include "HttpTypes.h"

#include <mutex>
#include <vector>

namespace site {

class RateLimiter {
public:
    // `porSegundo` posts a second after a burst of `rajada`; a wider network
    // gets `largura` times both.
    RateLimiter(double porSegundo, int rajada, int largura = 4, int baldes = 1 << 16);

    // Takes one token from both of the client's buckets; false when either is
    // empty, with *esperaS the seconds until one is back.
    bool permite(const Endereco &cliente, qint64 agoraMs, int *esperaS = nullptr);

private:
    struct Balde {
        double fichas = -1;  // < 0: never used, full
        qint64 ultimo = 0;
    };
    double enche(Balde &b, double taxa, double cheio, qint64 agoraMs) const;
    size_t slot(const Endereco &e, int bytesDeRede, quint8 nivel) const;

    double m_taxa;
    double m_rajada;
    int m_largura;
    std::vector<Balde> m_baldes;
    std::mutex m_m;
};

}  // namespace site
