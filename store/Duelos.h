#pragma once
// Who won a duel of the round area, from wherever the decision comes: a
// timed run saved on the console, the race direction's review of a stored
// run, a car absent from its duel (W.O.) or the crew deciding by hand. The
// winner and loser go into the duel's VENC_/PERD_ columns of the event's
// row; a W.O. or a hand decision also leaves a note saying so
// (DUELO_DECISAO), which only counts while the columns still hold its cars.

#include "RegrasRodada.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace rodadas {

enum class Decisao { Tempo, WO, Manual };

// Writes the duel's winner and loser (car codes) into the event's row,
// making the row when the event has none. duelo is the duel category's
// name ("ROD2 3X4"). Throws VelardaError when the row has no columns for
// it. One transaction, or the caller's.
void decideDuelo(const QSqlDatabase &db, int codEvento, const QString &duelo, int vencedor, int perdedor,
                 Decisao como = Decisao::Tempo);

// The decision again from the duel's stored runs, after the review changed
// one: each car's latest run in the duel category counts; two valid runs,
// the lower total wins; one valid run, its car wins; none valid, the duel
// is undecided again (its columns emptied). A duel without runs of both
// cars (W.O., decided by hand) is left alone. Returns the winner (0 when
// undecided). Categories that are no duel are left alone and return 0.
int redecideDuelo(const QSqlDatabase &db, int codEvento, int codCategoria);

// The duels of the event decided by W.O., name → the absent car, as long
// as the duel's columns still hold that decision.
QHash<QString, int> duelosPorWO(const QSqlDatabase &db, int codEvento);
// The event's notes (DUELO_DECISAO) in the order they were written.
QVector<Nota> notas(const QSqlDatabase &db, int codEvento);

}  // namespace rodadas
