#pragma once
// The records the station publishes, read from the database in the order
// the site expects them, and the WEB marks written once the site took one.

#include "WebPost.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace web {

struct WebRecord {
    enum class Kind { Campeonato, Categoria, Evento, Veiculo, Resultado };
    Kind kind = Kind::Campeonato;
    int codigo = 0;
    bool marcado = false;   // WEB = "S": already on the site
    QString rotulo;         // what the start message names (category, driver, run code)
    QString placa;          // a vehicle's number, for its "existe" message
    Fields fields;          // the record's own fields, after the common three
    int versao = 1;         // the revision read; only that one gets marked
    QString alterado;       // when that revision was made, dd/MM/yyyy hh:mm:ss
    Fields extras;          // what only our own site receives (MOTIVO, LARG_LANCADA, DIAL, ...)
};

// What our own site reads beyond the design's fields, as its check answer
// says ("X-Velarda-Site: N"; 0 for any other site). A station updated
// before its site must not have every run refused for a field the site
// does not know yet: each extra goes only to a site of its level or newer.
//   1: the database's identity, revisions, MOTIVO, LARG_LANCADA;
//   2: the dial-in, the tree mode and the sensor distances.
constexpr int kNivelSite = 2;
int nivelDoExtra(const QString &campo);
// The level a check answer names; 0 when the header is absent or not a level.
int nivelDoSite(const QByteArray &cabecalho);

// The whole body of a record's post: the common three, the record's fields
// and, for our own site (base = the database's identity, empty for any
// other site), BASE, VERSAO, ALTERADO and the extras of the site's level.
Fields postFields(const WebRecord &r, const QString &controleWeb, const QString &base, int nivel = kNivelSite);

QString path(WebRecord::Kind kind);
QString startMessage(const WebRecord &r);
QString okMessage(const WebRecord &r);
QString existeMessage(const WebRecord &r);
QString skippedMessage(const WebRecord &r);

// Each reads in one transaction; throws VelardaError with the driver's text.
QList<WebRecord> campeonato(const QSqlDatabase &db, int codCampeonato);
QList<WebRecord> categorias(const QSqlDatabase &db, int codCampeonato);
QList<WebRecord> evento(const QSqlDatabase &db, int codEvento);
QList<WebRecord> veiculos(const QSqlDatabase &db, int codCampeonato);
QList<WebRecord> resultados(const QSqlDatabase &db, int codEvento, int codCampeonato);

// The organizer's account on the site (first organizer row); empty when none.
QString controleWeb(const QSqlDatabase &db);

// How many records of the championship and event are not marked yet.
int pendentes(const QSqlDatabase &db, int codCampeonato, int codEvento);

// Writes WEB = "S" for the record, only while it still is the revision that
// was posted, and commits at once. False when it changed meanwhile: it stays
// due. Throws VelardaError when the database refuses.
bool marca(const QSqlDatabase &db, const WebRecord &r);
// The same for several records in one transaction (one wait for the disk
// instead of one per record): one answer per record, in order. All or none:
// throws VelardaError, with nothing marked, when the database refuses one.
QList<bool> marca(const QSqlDatabase &db, const QList<WebRecord> &records);

}  // namespace web
