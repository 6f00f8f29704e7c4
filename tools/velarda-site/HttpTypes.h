#pragma once
// A request and its answer as the site's routes see them, apart from the
// connection that carried them: the routes are one function from the one to
// the other, whatever serves the bytes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <memory>

namespace site {

// A client's address; an IPv4 one is held IPv4-mapped (::ffff:a.b.c.d).
struct Endereco {
    std::array<quint8, 16> bytes{};
    bool v4() const;
    static Endereco deV4(quint32 ordemDaRede);
    static Endereco deTexto(const QString &texto);  // "10.0.0.1", "2001:db8::1"
};

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct Pedido {
    QByteArray metodo;    // "GET"
    QByteArray caminho;   // "/evento", still %-escaped
    QByteArray consulta;  // "c=1&e=5", without the "?"
    Cabecalhos cabecalhos;  // names in lower case
    QByteArray corpo;
    Endereco cliente;

    QByteArray cabecalho(const char *nomeMinusculo) const;
    // The raw value of a query item ("" when absent).
    QByteArray item(const char *nome) const;
};

// An answer's bytes, made once: a kept page shares one between every answer
// made from it, its compressed form and its tag included.
struct Pagina {
    int status = 200;
    QByteArray tipo;
    QByteArray corpo;
    QByteArray gzip;        // empty: sent as is only
    QByteArray etag;        // quoted; empty: no tag
    QByteArray cabecalhos;  // further "Name: value\r\n" lines
};

// Compresses the body once and tags it: for pages served many times.
std::shared_ptr<const Pagina> guardavel(Pagina p);

struct Resposta {
    std::shared_ptr<const Pagina> pagina;
    QByteArray extras;  // "Name: value\r\n" lines of this answer only
};

}  // namespace site
