#pragma once
// The round area of an event (AREA_RODADA): one row per event with the car of
// every position of the initial rank, of rounds 1 to 4 and of the final rank,
// and the winner and loser of every duel. Here live the names that tie a
// duel category to its result columns, the row's creation and the building
// of every round. The window, the recorder of a saved duel and the demo
// filling all go through this one place; the names and rules themselves
// are RegrasRodada's, shared with the results site.

#include "RegrasRodada.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rodadas {

// The columns AREA_RODADA really has in this database file (the catalogue,
// not the schema code: an office's older file may lack some).
QSet<QString> colunasDaTabela(const QSqlDatabase &db);

// The event's row, created the first time it is asked for. Returns its CODIGO.
int garanteLinha(const QSqlDatabase &db, int codEvento);

struct Rodada1 {
    QStringList categoriasCriadas;   // names of the duel categories made now
    int inscricoesCriadas = 0;
    QStringList avisos;              // pairs that could not be set up, and why
    // Set when nothing was built: the round before is unfinished (the
    // duels are named) or was never built.
    QString recusa;
};
using Montagem = Rodada1;

// Copies the initial rank into round 1 and, for every round-1 pair with a
// car on both positions, makes its duel category (once) and inscribes both
// cars (once). One transaction: it joins the caller's when one is open.
// Throws VelardaError when the database refuses.
Rodada1 montaRodada1(const QSqlDatabase &db, int codCampeonato, int codEvento);
// The same for round 2, 3 or 4 (etapa) from the result of the round before,
// and for the final rank (kRankFinal) from round 4's result. Refuses, and
// changes nothing, while a duel of the round before has no winner.
Montagem montaEtapa(const QSqlDatabase &db, int codCampeonato, int codEvento, int etapa);

// The event's row as column name → car code (0 for empty).
QHash<QString, int> leLinha(const QSqlDatabase &db, int codEvento);

}  // namespace rodadas
