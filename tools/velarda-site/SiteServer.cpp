#include "SiteServer.h"

#include "ErrorHook.h"
#include "SitePages.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QUuid>
#include <cmath>
#include <QWebSocket>

// The pages' files live in a static library: their registration must be pulled in.
static void registraRecursos() { Q_INIT_RESOURCE(site); }

namespace site {

namespace {

using Status = QHttpServerResponse::StatusCode;

QHttpServerResponse resposta(const QByteArray &tipo, const QByteArray &corpo, Status status = Status::Ok)
{
    QHttpServerResponse r(tipo, corpo, status);
    r.addHeader("Cache-Control", "no-cache");
    r.addHeader("X-Content-Type-Options", "nosniff");
    // Nothing but the site's own files, and its own socket for the live page.
    r.addHeader("Content-Security-Policy",
                "default-src 'self'; connect-src 'self' ws: wss:; frame-ancestors 'none'; form-action 'self'");
    return r;
}

QHttpServerResponse texto(const QString &t, Status status = Status::Ok)
{
    return resposta("text/plain; charset=windows-1252", t.toLatin1() + '\n', status);
}

QHttpServerResponse html(const QByteArray &corpo, Status status = Status::Ok)
{
    return resposta("text/html; charset=utf-8", corpo, status);
}

QByteArray recurso(const char *nome)
{
    QFile f(QStringLiteral(":/www/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int numero(const QHttpServerRequest &req, const char *nome)
{
    bool ok = false;
    const int n = req.query().queryItemValue(QLatin1String(nome)).toInt(&ok);
    return ok ? n : -1;
}

// The server writes an answer's head and body apart: without this, the
// second write waits for the client's delayed acknowledgement (some 40 ms).
class TcpSemAtraso : public QTcpServer {
protected:
    void incomingConnection(qintptr descritor) override
    {
        auto *s = new QTcpSocket(this);
        if (!s->setSocketDescriptor(descritor)) {
            delete s;
            return;
        }
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(s);
    }
};

}  // namespace

SiteServer::SiteServer(QObject *parent) : QObject(parent)
{
    registraRecursos();
    m_relogio.start();
}

bool SiteServer::inicia(const Opcoes &opcoes, QString *erro)
{
    m_opcoes = opcoes;
    if (!m_banco.abre(leConfig(opcoes.pasta), QStringLiteral("site-") + QUuid::createUuid().toString(), erro))
        return false;
    try {
        for (const QString &c : opcoes.contas)
            m_contas.insert(c, m_banco.conta(c));
    } catch (const VelardaError &e) {
        *erro = e.message();
        return false;
    }
    rotas();
    connect(&m_http, &QHttpServer::newWebSocketConnection, this, [this] {
        while (m_http.hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> ws = m_http.nextPendingWebSocketConnection();
            if (ws->requestUrl().path() != QLatin1String("/ao-vivo/ws") ||
                m_aoVivo.navegadores() >= m_opcoes.maxNavegadores) {
                ws->close(QWebSocketProtocol::CloseCodePolicyViolated);
                ws.release()->deleteLater();
                continue;
            }
            m_aoVivo.adiciona(std::move(ws));
        }
    });
    auto *tcp = new TcpSemAtraso;
    tcp->setParent(&m_http);
    if (tcp->listen(opcoes.endereco, opcoes.porta)) {
        m_porta = tcp->serverPort();
        m_http.bind(tcp);
    } else {
        delete tcp;
        m_porta = 0;
    }
    if (m_porta == 0) {
        *erro = QStringLiteral("não foi possível escutar na porta %1").arg(opcoes.porta);
        return false;
    }
    if (!opcoes.hubHost.isEmpty())
        m_aoVivo.conecta(opcoes.hubHost, opcoes.hubPorta);
    return true;
}

bool SiteServer::dentroDoLimite(const QHostAddress &cliente)
{
    const qint64 agora = m_relogio.elapsed();
    if (m_baldes.size() > 10000)
        m_baldes.clear();  // a flood of addresses must not grow the table forever
    auto it = m_baldes.find(cliente);
    if (it == m_baldes.end())
        it = m_baldes.insert(cliente, {double(m_opcoes.rajada), agora});
    it->fichas = std::min(double(m_opcoes.rajada),
                          it->fichas + (agora - it->ultimo) * m_opcoes.postsPorSegundo / 1000.0);
    it->ultimo = agora;
    if (it->fichas < 1)
        return false;
    it->fichas -= 1;
    return true;
}

QHttpServerResponse SiteServer::recebe(const QString &caminho, const QHttpServerRequest &req)
{
    if (!dentroDoLimite(req.remoteAddress())) {
        QHttpServerResponse r = texto(QStringLiteral("erro: envios demais, tente em instantes"), Status::TooManyRequests);
        // One token comes back in 1/rate seconds.
        r.addHeader("Retry-After", QByteArray::number(qMax(1, int(std::ceil(1.0 / m_opcoes.postsPorSegundo)))));
        return r;
    }
    if (req.body().size() > kMaxBody)
        return texto(QStringLiteral("erro: envio grande demais"), Status::PayloadTooLarge);
    if (!req.value("Content-Type").toLower().startsWith("application/x-www-form-urlencoded"))
        return texto(QStringLiteral("erro: formulário esperado"), Status::UnsupportedMediaType);
    if (caminho == QLatin1String("/server/online.html")) {
        // Tells our own stations they may send the database's identity and revisions.
        QHttpServerResponse r = texto(QStringLiteral("ok"));
        r.addHeader("X-Velarda-Site", "1");
        return r;
    }
    const Especie *e = especie(caminho);
    Registro r;
    QString erro;
    if (!lePost(*e, req.body(), &r, &erro))
        return texto(QStringLiteral("erro: ") + erro, Status::BadRequest);
    const auto conta = m_contas.constFind(r.conta);
    if (conta == m_contas.constEnd())
        return texto(QStringLiteral("erro: conta desconhecida"), Status::Forbidden);
    try {
        return texto(m_banco.grava(*conta, r) == SiteStore::Resultado::Novo ? QStringLiteral("ok")
                                                                            : QStringLiteral("existe"));
    } catch (const VelardaError &ex) {
        qWarning("%s", qPrintable(ex.message()));
        return texto(QStringLiteral("erro: banco de dados indisponível"), Status::InternalServerError);
    }
}

void SiteServer::rotas()
{
    QStringList caminhos{QStringLiteral("/server/online.html")};
    for (const Especie &e : especies())
        caminhos << QLatin1String(e.caminho);
    for (const QString &c : caminhos)
        m_http.route(c, QHttpServerRequest::Method::Post,
                     [this, c](const QHttpServerRequest &req) { return recebe(c, req); });

    const auto protegida = [](auto pagina) {
        return [pagina](const QHttpServerRequest &req) {
            try {
                return pagina(req);
            } catch (const VelardaError &ex) {
                qWarning("%s", qPrintable(ex.message()));
                return html(pagina::naoAchado(QStringLiteral("Banco de dados indisponível")),
                            Status::InternalServerError);
            }
        };
    };
    m_http.route(QStringLiteral("/"), QHttpServerRequest::Method::Get,
                 protegida([this](const QHttpServerRequest &) { return html(pagina::inicio(m_banco.campeonatos())); }));
    m_http.route(QStringLiteral("/evento"), QHttpServerRequest::Method::Get,
                 protegida([this](const QHttpServerRequest &req) {
                     const EventoPagina e = m_banco.evento(numero(req, "c"), numero(req, "e"));
                     if (!e.achado)
                         return html(pagina::naoAchado(QStringLiteral("Evento não encontrado")), Status::NotFound);
                     return html(pagina::evento(e, m_banco.classificacao(e)));
                 }));
    m_http.route(QStringLiteral("/carro"), QHttpServerRequest::Method::Get,
                 protegida([this](const QHttpServerRequest &req) {
                     const EventoPagina e = m_banco.evento(numero(req, "c"), numero(req, "e"));
                     const CarroPagina c = e.achado ? m_banco.carro(e.conta, e.codigo, numero(req, "v")) : CarroPagina();
                     if (!c.achado)
                         return html(pagina::naoAchado(QStringLiteral("Carro não encontrado")), Status::NotFound);
                     return html(pagina::carro(e, numero(req, "v"), c));
                 }));
    m_http.route(QStringLiteral("/busca"), QHttpServerRequest::Method::Get,
                 protegida([this](const QHttpServerRequest &req) {
                     const EventoPagina e = m_banco.evento(numero(req, "c"), numero(req, "e"));
                     if (!e.achado)
                         return html(pagina::naoAchado(QStringLiteral("Evento não encontrado")), Status::NotFound);
                     const QString n = req.query().queryItemValue(QStringLiteral("n"), QUrl::FullyDecoded).left(20);
                     return html(pagina::busca(e, n, m_banco.busca(e, n)));
                 }));
    m_http.route(QStringLiteral("/corrida"), QHttpServerRequest::Method::Get,
                 protegida([this](const QHttpServerRequest &req) {
                     const CorridaPagina c = m_banco.corrida(numero(req, "c"), numero(req, "r"));
                     if (!c.achado)
                         return html(pagina::naoAchado(QStringLiteral("Passada não encontrada")), Status::NotFound);
                     return html(pagina::corrida(c));
                 }));
    // A station reads the first line of what it gets under /server/; a browser, a page.
    m_http.setMissingHandler([](const QHttpServerRequest &req, QHttpServerResponder &&responder) {
        if (req.url().path().startsWith(QLatin1String("/server/")))
            texto(QStringLiteral("erro: endereço desconhecido"), Status::NotFound).write(std::move(responder));
        else
            html(pagina::naoAchado(QStringLiteral("Página não encontrada")), Status::NotFound).write(std::move(responder));
    });
    m_http.route(QStringLiteral("/favicon.svg"), QHttpServerRequest::Method::Get, [](const QHttpServerRequest &) {
        return resposta("image/svg+xml", recurso("favicon.svg"));
    });
    m_http.route(QStringLiteral("/ao-vivo"), QHttpServerRequest::Method::Get,
                 [](const QHttpServerRequest &) { return html(pagina::aoVivo()); });
    // The upgrade to the live socket needs a route that writes nothing: the
    // server then hands the connection over to the socket's handshake.
    m_http.route(QStringLiteral("/ao-vivo/ws"), [](const QHttpServerRequest &req, QHttpServerResponder &&responder) {
        if (req.value("Upgrade").toLower() != "websocket")
            responder.write(QHttpServerResponder::StatusCode::BadRequest);
    });
    m_http.route(QStringLiteral("/ao-vivo/estado"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest &) { return resposta("application/json", m_aoVivo.estado()); });
    m_http.route(QStringLiteral("/estilo.css"), QHttpServerRequest::Method::Get,
                 [](const QHttpServerRequest &) { return resposta("text/css; charset=utf-8", recurso("estilo.css")); });
    m_http.route(QStringLiteral("/ao-vivo.js"), QHttpServerRequest::Method::Get, [](const QHttpServerRequest &) {
        return resposta("text/javascript; charset=utf-8", recurso("ao-vivo.js"));
    });
}

}  // namespace site
