/*
 * Helpers behind the request and page types: converting addresses to the 16-byte IPv4-mapped form,
 * looking up headers and query items on a request, and guardavel, which compresses a page body
 * once and tags it with a hash of that body.
 */
#include "HttpTypes.h"

#include <QHostAddress>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace site {

namespace {

// Below this a compressed page saves less than its extra header costs.
constexpr qsizetype kMinGzip = 256;

QByteArray gzip(const QByteArray &dados)
{
    z_stream z{};
    // Window bits of 15 + 16 ask zlib for a gzip wrapper rather than a raw zlib stream.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // The buffer is sized from deflateBound, so one Z_FINISH call should finish the stream; any
    // other result gives an empty array, which guardavel reads as no compressed form.
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype n = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        return {};
    out.truncate(n);
    return out;
}

quint64 fnv1a(const QByteArray &d)
{
    quint64 h = 1469598103934665603ull;
    for (char c : d) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

bool Endereco::v4() const
{
    static const quint8 prefixo[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(bytes.data(), prefixo, 12) == 0;
}

Endereco Endereco::deV4(quint32 ordemDaRede)
{
    Endereco e;
    e.bytes[10] = e.bytes[11] = 0xff;
    // The four bytes are copied as they lie in memory, so the caller must pass the address already
    // in network order.
    std::memcpy(e.bytes.data() + 12, &ordemDaRede, 4);
    return e;
}

Endereco Endereco::deTexto(const QString &texto)
{
    const QHostAddress a(texto);
    Endereco e;
    if (a.protocol() == QHostAddress::IPv4Protocol)
        return deV4(qToBigEndian(a.toIPv4Address()));
    const Q_IPV6ADDR v6 = a.toIPv6Address();
    std::memcpy(e.bytes.data(), v6.c, 16);
    return e;
}

QByteArray Pedido::cabecalho(const char *nomeMinusculo) const
{
    for (const auto &c : cabecalhos)
        if (c.first == nomeMinusculo)
            return c.second;
    return {};
}

QByteArray Pedido::item(const char *nome) const
{
    const qsizetype n = qsizetype(std::strlen(nome));
    qsizetype i = 0;
    while (i <= consulta.size()) {
        qsizetype fim = consulta.indexOf('&', i);
        if (fim < 0)
            fim = consulta.size();
        // The item must be longer than the name and have '=' right after it: with consulta
        // "c=1&e=5", item("e") skips "c=1", matches at i = 4 and returns "5"; a bare "e" never
        // matches.
        if (fim - i > n && consulta.at(i + n) == '=' && std::memcmp(consulta.constData() + i, nome, size_t(n)) == 0)
            return consulta.mid(i + n + 1, fim - i - n - 1);
        i = fim + 1;
    }
    return {};
}

std::shared_ptr<const Pagina> guardavel(Pagina p)
{
    if (p.corpo.size() >= kMinGzip) {
        QByteArray z = gzip(p.corpo);
        if (!z.isEmpty() && z.size() < p.corpo.size())
            p.gzip = std::move(z);
    }
    // The tag hashes the uncompressed body, so both encodings of one page carry the same tag.
    p.etag = '"' + QByteArray::number(fnv1a(p.corpo), 16) + '"';
    return std::make_shared<const Pagina>(std::move(p));
}

}  // namespace site
