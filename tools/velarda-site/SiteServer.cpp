/*
 * Serves the public site and takes the stations' posts through one HTTP server. atende routes each
 * request: station posts go to recebe or recebeAoVivo, and pages go to pagina, which answers from
 * a page cache or builds the page on the object's own thread through naLoja, the same route each
 * post's store write takes. The live feed's last frame is kept under m_mEstado, served to plain
 * requests and pushed to open sockets by mostraAoVivo. A single-shot timer reseeds the live pairs
 * from the store after posts and event changes. inicia must succeed before any request is served:
 * it opens the store and builds the fixed pages before the server starts listening.
 */
#include "SiteServer.h"

#include "ErrorHook.h"
#include "Finalizadas.h"
#include "PaginaCarro.h"
#include "PaginaChave.h"
#include "PaginaCorrida.h"
#include "SiteChave.h"
#include "SiteJson.h"
#include "SiteJsonEvento.h"
#include "SitePages.h"
#include "Win1252.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>
#include <condition_variable>

// The pages' files live in a static library: their registration must be pulled in.
static void registraRecursos() { Q_INIT_RESOURCE(site); }

namespace site {

namespace {

// Nothing but the site's own files, and its own socket for the live page.
const QByteArray kCabecalhos = "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
                               "Content-Security-Policy: default-src 'self'; connect-src 'self' ws: wss:; "
                               "frame-ancestors 'none'; form-action 'self'\r\n";

// Every page built here goes out with the shared security and no-cache headers.
Pagina feita(const QByteArray &tipo, const QByteArray &corpo, int status = 200)
{
    Pagina p;
    p.status = status;
    p.tipo = tipo;
    p.corpo = corpo;
    p.cabecalhos = kCabecalhos;
    return p;
}

// Wraps one page as an answer; extras are headers for this answer alone, such as Allow or
// Retry-After.
Resposta uma(Pagina p, QByteArray extras = {})
{
    return Resposta{std::make_shared<const Pagina>(std::move(p)), std::move(extras)};
}

Resposta texto(const QString &t, int status = 200, QByteArray extras = {})
{
    // Plain text for stations, converted with toLatin1 and ended with a newline so the first line
    // reads whole.
    return uma(feita("text/plain; charset=windows-1252", t.toLatin1() + '\n', status), std::move(extras));
}

Pagina html(const QByteArray &corpo, int status = 200) { return feita("text/html; charset=utf-8", corpo, status); }

Pagina json(const QJsonObject &dados, int status = 200)
{
    return feita("application/json; charset=utf-8", QJsonDocument(dados).toJson(QJsonDocument::Compact), status);
}

// A page missing, in the form asked for.
Pagina naoAchada(bool emJson, const QString &texto)
{
    return emJson ? json(dados::erro(texto), 404) : html(pagina::naoAchado(texto), 404);
}

QByteArray recurso(const char *nome)
{
    QFile f(QStringLiteral(":/www/") + QLatin1String(nome));
    // A file that cannot be opened gives an empty body, which is then served as it is.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int numero(const Pedido &p, const char *nome)
{
    bool ok = false;
    const int n = p.item(nome).toInt(&ok);
    // -1 stands for an absent or non-numeric parameter and is carried into cache keys and store
    // lookups, so "/evento?c=x" is looked up as account -1.
    return ok ? n : -1;
}

bool ehPost(const QByteArray &caminho)
{
    // The stations' check address is routed like a post even though it carries no record.
    if (caminho == "/server/online.html")
        return true;
    for (const Especie &e : especies())
        if (caminho == e.caminho)
            return true;
    return false;
}

}  // namespace

SiteServer::SiteServer(QObject *parent) : QObject(parent)
{
    // The resources must be registered before inicia reads them.
    registraRecursos();
    m_relogio.start();
    connect(&m_aoVivo, &LiveFeed::mudou, this, &SiteServer::publicaAoVivo);
    // Event changes restart the timer, so a run of them seeds once, 300 ms after the last; posts
    // and cluster changes only start it when it is idle.
    m_semeia.setSingleShot(true);
    m_semeia.setInterval(300);
    connect(&m_semeia, &QTimer::timeout, this, &SiteServer::semeiaAoVivo);
    connect(&m_aoVivo, &LiveFeed::eventoMudou, &m_semeia, qOverload<>(&QTimer::start));
}

SiteServer::~SiteServer()
{
    // Set before the server stops, so threads waiting in naLoja on a task not yet begun give up
    // with 503.
    m_parando = true;
    m_http.para();
}

bool SiteServer::inicia(const Opcoes &opcoes, QString *erro)
{
    m_opcoes = opcoes;
    m_limite = std::make_unique<RateLimiter>(opcoes.postsPorSegundo, opcoes.rajada);
    // Each process opens the store under its own connection name, made unique with a UUID.
    if (!m_banco.abre(leConfig(opcoes.pasta), QStringLiteral("site-") + QUuid::createUuid().toString(), erro))
        return false;
    try {
        // Each account key is turned into the store's account number once, here; a key that fails
        // aborts the start.
        for (const QString &c : opcoes.contas)
            m_contas.insert(c, m_banco.conta(c));
    } catch (const VelardaError &e) {
        *erro = e.message();
        return false;
    }
    // Without the cluster link the site still serves, but changes from other processes then reach
    // neither the cache nor the live pairs.
    if (m_cluster.liga(m_banco.db())) {
        connect(&m_cluster, &SiteCluster::mudou, this, [this](int conta) {
            m_cache.muda(conta);
            if (!m_semeia.isActive())
                m_semeia.start();
        });
        connect(&m_cluster, &SiteCluster::mudou, this, &SiteServer::atualizaFila);
        // The process that follows the hub speaks for the live page; the others pass it on.
        if (opcoes.hubHost.isEmpty())
            connect(&m_cluster, &SiteCluster::quadro, this, &SiteServer::mostraAoVivo);
    }
    // Fixed files and pages are built once and shared by every answer, before the server takes
    // requests.
    m_css = guardavel(feita("text/css; charset=utf-8", recurso("estilo.css")));
    m_js = guardavel(feita("text/javascript; charset=utf-8", recurso("ao-vivo.js")));
    m_seguirJs = guardavel(feita("text/javascript; charset=utf-8", recurso("seguir.js")));
    m_favicon = guardavel(feita("image/svg+xml", recurso("favicon.svg")));
    m_paginaAoVivo = guardavel(html(pagina::aoVivo()));
    m_naoAchada = guardavel(html(pagina::naoAchado(QStringLiteral("Página não encontrada")), 404));
    // The live queue and the first frame exist before the first request can ask for them.
    atualizaFila();
    publicaAoVivo();

    HttpServer::Config c;
    c.endereco = opcoes.endereco;
    c.porta = opcoes.porta;
    c.threads = opcoes.threads;
    c.maxCorpo = kMaxBody;
    c.ociosoMs = opcoes.ociosoMs;
    c.maxAoVivo = opcoes.maxNavegadores;
    QString e;
    // The handler runs on the server's threads, so the page builders and posts reach the store
    // through naLoja.
    if (!m_http.inicia(c, [this](const Pedido &p) { return atende(p); }, &e)) {
        *erro = QStringLiteral("não foi possível escutar na porta %1: %2").arg(opcoes.porta).arg(e);
        return false;
    }
    if (!opcoes.hubHost.isEmpty())
        m_aoVivo.conecta(opcoes.hubHost, opcoes.hubPorta);
    if (opcoes.relay.isValid()) {
        // The relay speaks for relayConta, or for the first configured account when none is given.
        m_relay = std::make_unique<LiveRelay>(opcoes.relay, opcoes.relayConta.isEmpty() ? opcoes.contas.value(0)
                                                                                         : opcoes.relayConta);
        connect(&m_aoVivo, &LiveFeed::leu, m_relay.get(), &LiveRelay::envia);
    }
    return true;
}

void SiteServer::publicaAoVivo()
{
    // A process connected to the hub shares each frame with the cluster and also shows it here;
    // the others get frames through the cluster's quadro signal.
    const QByteArray estado = m_aoVivo.estado();
    if (!m_opcoes.hubHost.isEmpty())
        m_cluster.aoVivo(estado);
    mostraAoVivo(estado);
}

void SiteServer::atualizaFila()
{
    try {
        m_aoVivo.defineFila(chave::filaAoVivo(m_banco.db()));
    } catch (const VelardaError &ex) {
        // The pairs shown stay until the next post reads them again.
        qWarning("%s", qPrintable(ex.message()));
    }
}

void SiteServer::mostraAoVivo(const QByteArray &estado)
{
    {
        std::lock_guard<std::mutex> l(m_mEstado);
        // The frame is stored before it is pushed, so /ao-vivo?formato=json returns the frame the
        // sockets were last sent.
        m_estado = estado;
    }
    m_http.publica(estado);
}

Resposta SiteServer::naLoja(const std::function<Resposta()> &f)
{
    // On the object's thread the call runs directly, because queueing it would wait on the very
    // loop that must run it.
    if (QThread::currentThread() == thread())
        return f();
    struct Tarefa {
        std::mutex m;
        std::condition_variable cv;
        bool comecou = false, pronta = false, cancelada = false;
        Resposta r;
    };
    auto t = std::make_shared<Tarefa>();
    // Only a pointer to f crosses threads: the caller keeps f alive by waiting, and the cancelled
    // flag stops a late task from using it.
    const std::function<Resposta()> *fp = &f;
    QMetaObject::invokeMethod(
        this,
        [t, fp] {
            {
                std::lock_guard<std::mutex> l(t->m);
                if (t->cancelada)
                    return;  // its thread gave up: fp is gone
                t->comecou = true;
            }
            Resposta r;
            // Any exception is swallowed and leaves a default Resposta, so the waiting thread
            // always wakes.
            try {
                r = (*fp)();
            } catch (...) {
            }
            {
                std::lock_guard<std::mutex> l(t->m);
                t->r = std::move(r);
                t->pronta = true;
            }
            t->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(t->m);
    while (!t->pronta) {
        // The wait wakes every 50 ms to notice shutdown. A task already begun is waited for to the
        // end; one not yet begun is cancelled under the lock, so it can no longer start.
        t->cv.wait_for(l, std::chrono::milliseconds(50));
        if (!t->pronta && !t->comecou && m_parando) {
            t->cancelada = true;
            return texto(QStringLiteral("erro: site encerrando"), 503);
        }
    }
    return std::move(t->r);
}

Resposta SiteServer::pagina(const Pedido &pedido, const QByteArray &endereco, int conta,
                            const std::function<Pagina(bool emJson)> &faz)
{
    // Every page answers its data as JSON at the same address with
    // formato=json, for announcers' screens and video overlays; kept apart.
    const bool emJson = pedido.item("formato") == "json";
    // The JSON and HTML forms of one address are cached under different keys, such as "/chave/3/7"
    // and "/chave/3/7?json".
    const QByteArray chave = emJson ? endereco + "?json" : endereco;
    // The first cache look is made on the request's thread, so a cached page needs no trip to the
    // store's thread.
    if (auto p = m_cache.pega(chave))
        return Resposta{std::move(p), {}};
    return naLoja([&]() -> Resposta {
        // Another thread may have asked for the same page meanwhile.
        if (auto p = m_cache.pega(chave))
            return Resposta{std::move(p), {}};
        // The account's generation is read before the page is built and handed to guarda along
        // with the page.
        const quint64 geracao = m_cache.geracao(conta);
        try {
            auto p = guardavel(faz(emJson));
            // Not-found pages come back from faz as ordinary pages and are cached like them; only
            // a store error, caught below, is answered without caching.
            m_cache.guarda(chave, conta, geracao, p);
            return Resposta{std::move(p), {}};
        } catch (const VelardaError &ex) {
            qWarning("%s", qPrintable(ex.message()));
            const QString t = QStringLiteral("Banco de dados indisponível");
            return uma(emJson ? json(dados::erro(t), 500) : html(pagina::naoAchado(t), 500));
        }
    });
}

Resposta SiteServer::atende(const Pedido &p)
{
    // A station reads the first line of what it gets under /server/; a browser, a page.
    if (p.caminho.startsWith("/server/") && !(p.metodo == "POST" && ehPost(p.caminho)))
        return texto(QStringLiteral("erro: endereço desconhecido"), 404);
    // Of the POSTs, only the live relay and the station paths are accepted.
    if (p.metodo == "POST") {
        if (p.caminho == "/ao-vivo/estacao")
            return recebeAoVivo(p);
        if (ehPost(p.caminho))
            return recebe(p);
        return texto(QStringLiteral("erro: método não aceito"), 405, "Allow: GET, HEAD\r\n");
    }
    if (p.metodo != "GET" && p.metodo != "HEAD")
        return texto(QStringLiteral("erro: método não aceito"), 405, "Allow: GET, HEAD, POST\r\n");
    const QByteArray &c = p.caminho;
    if (c == "/")
        return pagina(p, "/", PageCache::kTodas, [this](bool emJson) {
            const QList<CampeonatoResumo> cs = m_banco.campeonatos();
            return emJson ? json(dados::inicio(cs)) : html(pagina::inicio(cs));
        });
    if (c == "/evento" || c == "/carro" || c == "/busca") {
        const int conta = numero(p, "c"), ev = numero(p, "e");
        // The key holds the account and event as parsed, so "/evento?c=3&e=7" is filed as
        // "/evento/3/7".
        const QByteArray base = c + '/' + QByteArray::number(conta) + '/' + QByteArray::number(ev);
        if (c == "/evento")
            return pagina(p, base, conta, [this, conta, ev](bool emJson) {
                EventoPagina e = m_banco.evento(conta, ev);
                // The bracket flag is looked up only for an event that exists.
                e.temChave = e.achado && chave::temChave(m_banco.db(), e.conta, e.codigo);
                if (!e.achado)
                    return naoAchada(emJson, QStringLiteral("Evento não encontrado"));
                const QList<classif::Categoria> cs = m_banco.classificacao(e);
                return emJson ? json(dados::evento(e, cs)) : html(pagina::evento(e, cs));
            });
        if (c == "/carro") {
            const int v = numero(p, "v");
            return pagina(p, base + '/' + QByteArray::number(v), conta, [this, conta, ev, v](bool emJson) {
                const EventoPagina e = m_banco.evento(conta, ev);
                // A car is looked up only in an event that exists; otherwise it stays a default
                // CarroPagina, and its achado flag decides the answer.
                CarroPagina car = e.achado ? m_banco.carro(e.conta, e.codigo, v) : CarroPagina();
                if (!car.achado)
                    return naoAchada(emJson, QStringLiteral("Carro não encontrado"));
                m_banco.completaCarro(e, v, car);
                car.proximo = chave::proximo(chave::le(m_banco.db(), e), v);
                return emJson ? json(dados::carro(e, v, car)) : html(pagina::carro(e, v, car));
            });
        }
        // The searched number is fully decoded and cut to 20 characters before it enters the key
        // in UTF-8, so "/busca?c=3&e=7&n=12" is filed as "/busca/3/7/12".
        const QString n = QUrlQuery(QString::fromLatin1(p.consulta)).queryItemValue(QStringLiteral("n"), QUrl::FullyDecoded).left(20);
        return pagina(p, base + '/' + n.toUtf8(), conta, [this, conta, ev, n](bool emJson) {
            const EventoPagina e = m_banco.evento(conta, ev);
            if (!e.achado)
                return naoAchada(emJson, QStringLiteral("Evento não encontrado"));
            const QList<CarroAchado> achados = m_banco.busca(e, n);
            return emJson ? json(dados::busca(e, n, achados)) : html(pagina::busca(e, n, achados));
        });
    }
    if (c == "/chave") {
        const int conta = numero(p, "c"), ev = numero(p, "e");
        return pagina(p, "/chave/" + QByteArray::number(conta) + '/' + QByteArray::number(ev), conta,
                      [this, conta, ev](bool emJson) {
                          const EventoPagina e = m_banco.evento(conta, ev);
                          const chave::Chave ch = e.achado ? chave::le(m_banco.db(), e) : chave::Chave();
                          if (!ch.achado)
                              return naoAchada(emJson, QStringLiteral("Chaveamento não encontrado"));
                          return emJson ? json(dados::chave(ch)) : html(pagina::chave(ch));
                      });
    }
    // A run asked for by station database identity is answered with a redirect, and this case is
    // checked before the plain run page.
    if (c == "/corrida" && !p.item("b").isEmpty())
        return corridaDaBase(p);
    if (c == "/corrida") {
        const int conta = numero(p, "c"), r = numero(p, "r");
        return pagina(p, "/corrida/" + QByteArray::number(conta) + '/' + QByteArray::number(r), conta,
                      [this, conta, r](bool emJson) {
                          CorridaPagina cp = m_banco.corrida(conta, r);
                          if (!cp.achado)
                              return naoAchada(emJson, QStringLiteral("Passada não encontrada"));
                          m_banco.completaCorrida(cp);
                          return emJson ? json(dados::corrida(cp)) : html(pagina::corrida(cp));
                      });
    }
    if (c == "/ao-vivo" && p.item("formato") == "json") {
        // The very frame the open pages were pushed last.
        std::lock_guard<std::mutex> l(m_mEstado);
        // A copy of the frame is taken under the lock, which guards only m_estado.
        return uma(feita("application/json; charset=utf-8", m_estado));
    }
    if (c == "/ao-vivo")
        return Resposta{m_paginaAoVivo, {}};
    if (c == "/ao-vivo/estado") {
        std::lock_guard<std::mutex> l(m_mEstado);
        return uma(feita("application/json", m_estado));
    }
    if (c == "/ao-vivo/ws")  // the upgrade itself never reaches here
        return texto(QStringLiteral("erro: só WebSocket"), 400);
    if (c == "/estilo.css")
        return Resposta{m_css, {}};
    if (c == "/ao-vivo.js")
        return Resposta{m_js, {}};
    if (c == "/seguir.js")
        return Resposta{m_seguirJs, {}};
    if (c == "/favicon.svg")
        return Resposta{m_favicon, {}};
    // Any other address gets the shared not-found page, with status 404.
    return Resposta{m_naoAchada, {}};
}

void SiteServer::semeiaAoVivo()
{
    const QStringList ev = m_aoVivo.eventoAtual();
    // The event's second identifier must be present; without it there is nothing to seed.
    if (ev.value(1).isEmpty())
        return;
    try {
        const QPair<int, int> e = m_banco.eventoAoVivo(ev.value(0), ev.value(1), ev.value(2));
        // An account of 0 means the event is not in the store, so the pairs are seeded with no
        // finished runs.
        m_aoVivo.doBanco(e.first ? m_banco.corridasFeitas(e.first, e.second) : QList<CorridaFeita>(), e.first,
                         e.second);
    } catch (const VelardaError &ex) {
        // The hub's pairs still show; the store's come with the next post.
        qWarning("%s", qPrintable(ex.message()));
    }
}

// A run by its station database's identity and its code there: the address
// a kiosk's ticket can print, which knows nothing of the site's own numbers.
Resposta SiteServer::corridaDaBase(const Pedido &p)
{
    // The identity is lower-cased first, so upper-case hex is accepted; an absent or bad r reads
    // as -1 and is refused.
    const QString base = QString::fromLatin1(p.item("b")).toLower();
    const int r = numero(p, "r");
    static const QRegularExpression identidade(QStringLiteral("^[0-9a-f]{32}$"));
    const QByteArray chave = "/corrida/b/" + base.toLatin1() + '/' + QByteArray::number(r);
    if (!identidade.match(base).hasMatch() || r < 0)
        return Resposta{m_naoAchada, {}};
    // Filed under kTodas, since the account is known only once the store has been asked.
    return pagina(p, chave, PageCache::kTodas, [this, base, r](bool emJson) {
        const int conta = m_banco.contaDaBase(base, r);
        if (!conta)
            return naoAchada(emJson, QStringLiteral("Passada não encontrada"));
        // The redirect keeps the form that was asked for: account 4 and run 15 in JSON go to
        // "/corrida?c=4&r=15&formato=json".
        const QByteArray para = "/corrida?c=" + QByteArray::number(conta) + "&r=" + QByteArray::number(r) +
                                (emJson ? "&formato=json" : "");
        Pagina pg = feita("text/plain; charset=utf-8", para + '\n', 302);
        pg.cabecalhos += "Location: " + para + "\r\n";
        return pg;
    });
}

Resposta SiteServer::recebe(const Pedido &req)
{
    int espera = 1;
    // The rate limit comes first, so oversize or malformed posts also count against the client.
    if (!m_limite->permite(req.cliente, m_relogio.elapsed(), &espera))
        return texto(QStringLiteral("erro: envios demais, tente em instantes"), 429,
                     "Retry-After: " + QByteArray::number(espera) + "\r\n");
    if (req.corpo.size() > kMaxBody)
        return texto(QStringLiteral("erro: envio grande demais"), 413);
    // The content type is matched by prefix in lower case, so a charset parameter after it is
    // allowed.
    if (!req.cabecalho("content-type").toLower().startsWith("application/x-www-form-urlencoded"))
        return texto(QStringLiteral("erro: formulário esperado"), 415);
    // Tells our own stations they may send the database's identity and revisions.
    if (req.caminho == "/server/online.html")
        return texto(QStringLiteral("ok"), 200, "X-Velarda-Site: " + QByteArray::number(kNivel) + "\r\n");
    // Never null here: atende sends only listed paths to recebe, and the check address was
    // answered above.
    const Especie *e = especie(QString::fromLatin1(req.caminho));
    Registro r;
    QString erro;
    if (!lePost(*e, req.corpo, &r, &erro))
        return texto(QStringLiteral("erro: ") + erro, 400);
    // The account is checked after the form is read, so a post with a bad form gets 400 whatever
    // its key.
    const auto conta = m_contas.constFind(r.conta);
    if (conta == m_contas.constEnd())
        return texto(QStringLiteral("erro: conta desconhecida"), 403);
    const int numeroConta = *conta;
    // The lambda captures r and the account number by reference, which holds because naLoja waits
    // for it to finish.
    return naLoja([&]() -> Resposta {
        try {
            const SiteStore::Resultado res = m_banco.grava(numeroConta, r);
            // Pages name the posting database by its own number. Whatever the
            // verdict, that database's pages are made again: cheaper than working
            // out which of them a record touches.
            const int fonte = m_banco.fonte(numeroConta, r.base);
            m_cache.muda(fonte);
            m_cluster.postou(fonte);
            if (QLatin1String(r.especie->tabela) == QLatin1String("fila_pista"))
                atualizaFila();
            // Not restarted by every post of a burst: the pairs follow it as it goes.
            if (!m_semeia.isActive())
                m_semeia.start();
            // "existe" is the answer for any result other than a new record.
            return texto(res == SiteStore::Resultado::Novo ? QStringLiteral("ok") : QStringLiteral("existe"));
        } catch (const VelardaError &ex) {
            qWarning("%s", qPrintable(ex.message()));
            return texto(QStringLiteral("erro: banco de dados indisponível"), 500);
        }
    });
}

// The station's feed relayed from the track: its account's key, then the
// hub's text as it was written.
Resposta SiteServer::recebeAoVivo(const Pedido &req)
{
    int espera = 1;
    if (!m_limite->permite(req.cliente, m_relogio.elapsed(), &espera))
        return texto(QStringLiteral("erro: envios demais, tente em instantes"), 429,
                     "Retry-After: " + QByteArray::number(espera) + "\r\n");
    if (!req.cabecalho("content-type").toLower().startsWith("application/x-www-form-urlencoded"))
        return texto(QStringLiteral("erro: formulário esperado"), 415);
    QList<QPair<QString, QString>> campos;
    QString erro;
    if (!decodificaForm(req.corpo, &campos, &erro))
        return texto(QStringLiteral("erro: ") + erro, 400);
    QString conta, hub;
    // If a name repeats, its last value wins.
    for (const auto &c : campos) {
        if (c.first == QLatin1String("CONTROLEWEB"))
            conta = c.second;
        else if (c.first == QLatin1String("texto"))
            hub = c.second;
    }
    if (!m_contas.contains(conta))
        return texto(QStringLiteral("erro: conta desconhecida"), 403);
    // The relayed text goes back to the Windows-1252 bytes the hub wrote, and is then fed to the
    // live feed on the store's thread.
    const QByteArray bytes = win1252::encode(hub);
    return naLoja([&]() -> Resposta {
        m_aoVivo.alimenta(bytes);
        return texto(QStringLiteral("ok"));
    });
}

}  // namespace site
