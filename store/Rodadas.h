#pragma once
// The round area of an event (AREA_RODADA): one row per event with the car of
// every position of the initial rank, of rounds 1 to 4 and of the final rank,
// and the winner and loser of every duel. Here live the names that tie a
// duel category to its result columns, the row's creation and the building
// of round 1. The window, the recorder of a saved duel and the demo filling
// all go through this one place, so a name can never differ between them.

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rodadas {

constexpr int kPosicoes = 20;
constexpr int kRodadas = 4;

// The prefixes of a column of positions: "INI_", "ROD1_" … "ROD4_", "FIM_".
QString prefixoRank();
QString prefixoRodada(int rodada);
QString prefixoFinal();
QString colunaPosicao(const QString &prefixo, int posicao);  // "ROD1_5"

// The first position of every duel of a round: odd rounds pair 2-3 … 18-19
// (positions 1 and 20 wait), even rounds 1-2 … 19-20.
QVector<int> primeirasDoPar(int rodada);
// The first position of the duel a position races in, or 0 when it races none.
int parDaPosicao(int rodada, int posicao);

// A duel category: "ROD1 2X3", short code "R1R1" (k-th pair of the round),
// scoreboard text "2X3".
QString nomeDuelo(int rodada, int primeira);
QString siglaDuelo(int rodada, int par);
QString painelDuelo(int primeira);

// The result columns of a duel category: "VENC_"/"PERD_" + its name with
// every space made "_". Only ever compared against colunasDaTabela() before
// it goes into a statement.
QString colunaVencedor(const QString &categoria);
QString colunaPerdedor(const QString &categoria);

// The columns AREA_RODADA really has in this database file (the catalogue,
// not the schema code: an office's older file may lack some).
QSet<QString> colunasDaTabela(const QSqlDatabase &db);

// The event's row, created the first time it is asked for. Returns its CODIGO.
int garanteLinha(const QSqlDatabase &db, int codEvento);

struct Rodada1 {
    QStringList categoriasCriadas;   // names of the duel categories made now
    int inscricoesCriadas = 0;
    QStringList avisos;              // pairs that could not be set up, and why
};

// Copies the initial rank into round 1 and, for every round-1 pair with a
// car on both positions, makes its duel category (once) and inscribes both
// cars (once). One transaction: it joins the caller's when one is open.
// Throws VelardaError when the database refuses.
Rodada1 montaRodada1(const QSqlDatabase &db, int codCampeonato, int codEvento);

// Whether the winner mark goes beside a position: its car is the duel's
// recorded winner. An empty position never carries a mark.
bool marcaVencedor(int carroNaPosicao, int vencedorDoDuelo);

}  // namespace rodadas
