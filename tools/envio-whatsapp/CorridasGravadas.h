#pragma once
// The runs as the station stored them, read back from the shared database:
// what each driver is told comes from here, not from what the hub happened
// to carry while the sender was listening. A sender that joined a pair half
// way, or was closed while a pair was saved, still finds every run, and a
// run already in the outbox is never written twice.

#include "RaceBoard.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

namespace envio {

struct CorridaGravada {
    int codigo = 0;
    int codEvento = 0;
    QDate data;
    QTime hora;
    QString lado;  // LADO_PISTA: "Esquerda" or "Direita"
    QString status, bateria;
    QString placa, piloto, veiculo, celular;
    QString categoria;  // the category's name
    QString campeonato, evento, local;
    QVariant reacao, tpes, t50, t100, tpista, tfinal, velFinal;
    int dialMs = 0;

    int pista() const { return lado.startsWith(QLatin1Char('D')) ? 1 : 0; }
};

// The lane runs stored with a code above depoisDe (shark-tank copies are no
// lane's run), oldest first.
QVector<CorridaGravada> depoisDe(const QSqlDatabase &db, int depoisDe);
// The highest code of the runs stored before that moment, 0 when none.
int ultimoCodigoAntes(const QSqlDatabase &db, const QDateTime &momento);
// The run on the other lane of the same save, when there was one: same
// event and date, the other side, stored within 5 s and a few codes away.
bool parceiro(const QSqlDatabase &db, const CorridaGravada &c, CorridaGravada *outra);

// The pair as a snapshot the message is composed from: the stored values in
// the console's forms, the stored status, the category's name and the
// outcome of the pair. `live` lends what only the hub knows (the places in
// the category before and after the run) when it names the same cars.
RaceSnapshot snapshot(const CorridaGravada &c, const CorridaGravada *outra, const RaceSnapshot &live);

// The run codes the outbox already holds.
QSet<int> codigosNaSaida(const QString &outboxPath);

}  // namespace envio
