#pragma once
// The results site: the station's posts in, the public pages and the live
// page out, over one HTTP port.

#include "LiveFeed.h"
#include "SiteStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QHttpServer>
#include <QSet>
#include <QString>
#include <QStringList>

namespace site {

struct Opcoes {
    QHostAddress endereco = QHostAddress::Any;
    quint16 porta = 8080;        // 0: any free port
    QString pasta;               // data folder
    QStringList contas;          // accepted CONTROLEWEB values
    QString hubHost;             // empty: no live feed
    quint16 hubPorta = 3333;
    double postsPorSegundo = 100; // per client, after a burst of `rajada`
    int rajada = 5000;            // a season's biggest event (2,000 runs) with its cars, in one press
    int maxNavegadores = 2000;
};

class SiteServer : public QObject {
    Q_OBJECT
public:
    explicit SiteServer(QObject *parent = nullptr);
    bool inicia(const Opcoes &opcoes, QString *erro);
    quint16 porta() const { return m_porta; }
    SiteStore &banco() { return m_banco; }
    LiveFeed &aoVivo() { return m_aoVivo; }

private:
    QHttpServerResponse recebe(const QString &caminho, const QHttpServerRequest &req);
    bool dentroDoLimite(const QHostAddress &cliente);
    void rotas();

    Opcoes m_opcoes;
    QHttpServer m_http;
    SiteStore m_banco;
    LiveFeed m_aoVivo;
    quint16 m_porta = 0;
    QHash<QString, int> m_contas;  // CONTROLEWEB -> the site's number
    struct Balde {
        double fichas = 0;
        qint64 ultimo = 0;
    };
    QHash<QHostAddress, Balde> m_baldes;
    QElapsedTimer m_relogio;
};

}  // namespace site
