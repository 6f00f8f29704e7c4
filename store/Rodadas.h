#pragma once
// The round area of an event (AREA_RODADA): one row per event with the car of
// every position of the initial rank, of rounds 1 to 4 and of the final rank,
// and the winner and loser of every duel. Here live the names that tie a
// duel category to its result columns, the row's creation and the building
// of round 1. The window, the recorder of a saved duel and the demo filling
// all go through this one place, so a name can never differ between them.

#include <QHash>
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

// The positions of a rank or round, index 1 … 20 (index 0 unused), 0 for
// an empty place; and the recorded winner of each duel by its first position.
using Posicoes = QVector<int>;
using Vencedores = QHash<int, int>;

// The place after a round: each decided duel's winner takes the upper
// place, its loser the lower one; places that raced no duel keep their car.
// A winner that is neither car of the pair (the round was rebuilt since)
// decides nothing.
Posicoes resultado(int rodada, const Posicoes &antes, const Vencedores &vencedores);
// The first position of every duel of the round with a car on both places
// and no winner among them, in the order they race.
QVector<int> pendentes(int rodada, const Posicoes &posicoes, const Vencedores &vencedores);
// The winner among the pair's two cars, or 0 when the duel is undecided.
int vencedorValido(int carro1, int carro2, int vencedor);

// The stage a build makes: rounds 1 to 4, then the final rank.
constexpr int kRankFinal = kRodadas + 1;
// "RODADA 2", "RANK FINAL".
QString nomeDaEtapa(int etapa);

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

// The event's row as column name → car code (0 for empty), and the
// positions and winners of one prefix or round read from it.
QHash<QString, int> leLinha(const QSqlDatabase &db, int codEvento);
Posicoes posicoes(const QHash<QString, int> &linha, const QString &prefixo);
Vencedores vencedores(const QHash<QString, int> &linha, int rodada);

// Whether the winner mark goes beside a position: its car is the duel's
// recorded winner. An empty position never carries a mark.
bool marcaVencedor(int carroNaPosicao, int vencedorDoDuelo);

}  // namespace rodadas
