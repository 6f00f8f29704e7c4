#include "SiteCluster.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace site {

namespace {

const QString kPosts = QStringLiteral("velarda_site_posts");
const QString kAoVivo = QStringLiteral("velarda_site_ao_vivo");
// A notice carries under 8,000 bytes; a bigger board goes through this
// table and its notice says only where to read it.
constexpr int kMaxAviso = 7000;
const QString kNaTabela = QStringLiteral("@");

}  // namespace

bool SiteCluster::liga(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    m_db = db;
    QSqlDriver *d = m_db.driver();
    if (!d->subscribeToNotification(kPosts) || !d->subscribeToNotification(kAoVivo))
        return false;
    QSqlQuery t(m_db);
    if (!t.exec(QStringLiteral("create table if not exists ao_vivo_quadro (id integer primary key, estado text)")))
        qWarning("quadro ao vivo entre processos: %s", qPrintable(t.lastError().text()));
    connect(d, &QSqlDriver::notification, this,
            [this](const QString &nome, QSqlDriver::NotificationSource origem, const QVariant &texto) {
                if (origem == QSqlDriver::SelfSource)
                    return;  // this process has already done it
                if (nome == kPosts)
                    emit mudou(texto.toInt());
                else if (nome == kAoVivo && texto.toString() == kNaTabela)
                    leQuadro();
                else if (nome == kAoVivo)
                    emit quadro(texto.toString().toUtf8());
            });
    m_ligado = true;
    return true;
}

void SiteCluster::avisa(const QString &canal, const QString &texto)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select pg_notify(:canal, :texto)"));
    q.bindValue(QStringLiteral(":canal"), canal);
    q.bindValue(QStringLiteral(":texto"), texto);
    // A lost notice leaves another process's page stale until the next post
    // or live change; the post itself is stored, so it is not an error here.
    if (!q.exec())
        qWarning("aviso aos outros processos do site: %s", qPrintable(q.lastError().text()));
}

void SiteCluster::postou(int conta)
{
    if (m_ligado)
        avisa(kPosts, QString::number(conta));
}

void SiteCluster::aoVivo(const QByteArray &json)
{
    if (!m_ligado)
        return;
    if (json.size() < kMaxAviso) {
        avisa(kAoVivo, QString::fromUtf8(json));
        return;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into ao_vivo_quadro (id, estado) values (1, :estado) "
                             "on conflict (id) do update set estado = excluded.estado"));
    q.bindValue(QStringLiteral(":estado"), QString::fromUtf8(json));
    if (!q.exec()) {
        qWarning("quadro ao vivo entre processos: %s", qPrintable(q.lastError().text()));
        return;
    }
    avisa(kAoVivo, kNaTabela);
}

void SiteCluster::leQuadro()
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select estado from ao_vivo_quadro where id = 1")) && q.next())
        emit quadro(q.value(0).toString().toUtf8());
}

}  // namespace site
