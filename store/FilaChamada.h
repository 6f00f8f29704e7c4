#pragma once
// The call list: the next pairs of the event, kept in the office database
// (FILA_PISTA) so that any computer on it can fill it while the console
// races and takes the pairs from it. A list's pairs come from its current
// round's undecided duels; other pairs are typed ahead as car numbers. A
// pair leaves the list when the run of its cars is saved; its row stays,
// marked raced or taken out, so the results site hears of it.

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace fila {

struct Par {
    int codigo = 0;
    int categoriaA = 0;
    QString placaA;
    int categoriaB = 0;
    QString placaB;
    QString duelo;          // the round's duel it stands for, empty when typed
    QString siglaA, siglaB;  // the categories' short codes, for showing
};

// The event's pairs in the order they are called.
QVector<Par> lista(const QSqlDatabase &db, int codEvento);

// A pair typed ahead. A lane may stay empty (a car racing alone), not both.
// Returns why the pair was refused (a car number unknown in the
// championship or not inscribed in its category), empty when it went in.
QString inclui(const QSqlDatabase &db, int codCampeonato, int codEvento, const Par &par);
void remove(const QSqlDatabase &db, int codigo);

// The current round (the latest one built) of the event's list: its
// undecided duels join the list in the order they race, each once; duels
// decided meanwhile (by W.O., by hand, on another computer) or whose cars
// changed leave it. Returns the round, 0 when no round is built.
int acompanhaRodada(const QSqlDatabase &db, int codCampeonato, int codEvento);

// The run of these cars was saved: the first pair of those cars leaves the
// list (the one in the same categories when there are several). Returns
// whether one left.
bool salvou(const QSqlDatabase &db, int codEvento, const Par &naPista);

}  // namespace fila
