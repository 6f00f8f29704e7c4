#pragma once
// Several site processes on one PostgreSQL database, on one machine or many:
// through the database's own notifications each tells the others which
// station database a post changed (their kept pages of it go), and the one that
// follows the station's hub passes on every new live board.

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>

namespace site {

class SiteCluster : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Listens on the database's channels; false, and nothing else happens,
    // when the database is not PostgreSQL.
    bool liga(const QSqlDatabase &db);
    bool ligado() const { return m_ligado; }

    void postou(int fonte);  // the site's number for the posting database
    void aoVivo(const QByteArray &json);

signals:
    void mudou(int fonte);
    void quadro(const QByteArray &json);

private:
    void avisa(const QString &canal, const QString &texto);
    void leQuadro();

    QSqlDatabase m_db;
    bool m_ligado = false;
};

}  // namespace site
