#pragma once
// The results site: the station's posts in, the public pages and the live
// page out, over one HTTP port. The routes are one function from a request to
// its answer (atende), called on the HTTP server's threads; everything that
// touches the database runs on the thread that owns the site object.

#include "HttpServer.h"
#include "LiveFeed.h"
#include "LiveRelay.h"
#include "PageCache.h"
#include "RateLimiter.h"
#include "SiteCluster.h"
#include "SiteStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace site {

struct Opcoes {
    QHostAddress endereco = QHostAddress::Any;
    quint16 porta = 8080;        // 0: any free port
    QString pasta;               // data folder
    QStringList contas;          // accepted CONTROLEWEB values
    QString hubHost;             // empty: no live feed
    quint16 hubPorta = 3335;     // the hub's port for the station's own feed alone
    double postsPorSegundo = 100; // per client, after a burst of `rajada` (a whole event's runs)
    int rajada = 5000;            // a season's biggest event (2,000 runs) with its cars, in one press
    int maxNavegadores = 20000;
    int threads = 0;             // HTTP threads; 0: one per core
    int ociosoMs = 15000;        // idle connections are closed after this
    QUrl relay;                  // a hosted site the hub's feed is carried to; empty: none
    QString relayConta;          // its key there; empty: the first of `contas`
};

class SiteServer : public QObject {
    Q_OBJECT
public:
    explicit SiteServer(QObject *parent = nullptr);
    ~SiteServer() override;
    bool inicia(const Opcoes &opcoes, QString *erro);
    quint16 porta() const { return m_http.porta(); }
    SiteStore &banco() { return m_banco; }
    LiveFeed &aoVivo() { return m_aoVivo; }
    PageCache &cache() { return m_cache; }
    int navegadores() const { return m_http.aoVivo(); }
    int conexoes() const { return m_http.conexoes(); }

    // The site's routes: a request in, its answer out.
    Resposta atende(const Pedido &p);

private:
    Resposta recebe(const Pedido &p);
    Resposta recebeAoVivo(const Pedido &p);
    // A kept page, or the one `faz` renders on the database's thread (then
    // kept): its HTML, or its JSON twin when the request says formato=json.
    Resposta pagina(const Pedido &pedido, const QByteArray &endereco, int conta,
                    const std::function<Pagina(bool emJson)> &faz);
    // Runs `f` on the site object's thread and waits for its answer.
    Resposta naLoja(const std::function<Resposta()> &f);
    void publicaAoVivo();
    void mostraAoVivo(const QByteArray &estado);
    // The call list the live page shows, read again after a post of it.
    void atualizaFila();
    // The live event's runs the store holds, into the finished pairs.
    void semeiaAoVivo();
    Resposta corridaDaBase(const Pedido &p);

    Opcoes m_opcoes;
    SiteStore m_banco;
    LiveFeed m_aoVivo;
    PageCache m_cache;
    SiteCluster m_cluster;
    std::unique_ptr<LiveRelay> m_relay;  // other processes on the same PostgreSQL database
    std::unique_ptr<RateLimiter> m_limite;
    QHash<QString, int> m_contas;  // CONTROLEWEB -> the site's number; fixed before serving
    std::shared_ptr<const Pagina> m_css, m_js, m_favicon, m_paginaAoVivo, m_naoAchada;
    std::shared_ptr<const Pagina> m_seguirJs;
    std::mutex m_mEstado;
    QByteArray m_estado;  // the live board as JSON
    QElapsedTimer m_relogio;
    QTimer m_semeia;  // a burst of posts or the hub's greeting reads the store once
    std::atomic<bool> m_parando{false};
    HttpServer m_http;  // last: its threads stop before the rest goes
};

}  // namespace site
