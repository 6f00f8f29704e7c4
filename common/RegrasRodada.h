#pragma once
// The list's rules without a database: the names that tie a duel to its
// columns of the round area, which positions race each round, the places a
// round's winners take and how a duel was decided. The station's round
// area, its printed list and the results site all read the same row through
// these, so a name or a rule can never differ between them.

#include <QHash>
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
// every space made "_". Only ever compared against the table's real columns
// before it goes into a statement.
QString colunaVencedor(const QString &categoria);
QString colunaPerdedor(const QString &categoria);
// Every column of the event's row after CODIGO and COD_EVENTO: the
// positions of each rank and round, then every duel's winner and loser.
QStringList colunasDaArea();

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

// The positions and winners of one prefix or round, read from the event's
// row as column name (upper case) → car code (0 for empty).
Posicoes posicoes(const QHash<QString, int> &linha, const QString &prefixo);
Vencedores vencedores(const QHash<QString, int> &linha, int rodada);

// Whether the winner mark goes beside a position: its car is the duel's
// recorded winner. An empty position never carries a mark.
bool marcaVencedor(int carroNaPosicao, int vencedorDoDuelo);

// How a duel was decided. A note (W.O. or by hand) counts while the duel's
// columns still hold its winner and loser; the latest such note decides, and
// a later note that no longer matches undoes the earlier ones (a run saved
// or reviewed after the W.O. decided it again by the timing).
enum class Modo { Pendente, Tempo, WO, Manual };
struct Nota {
    QString duelo;   // "ROD2 3X4"
    QString modo;    // "WO" or "M"
    int vencedor = 0, perdedor = 0;
};
// notas in the order they were written. The duel's winner comes from the row.
Modo modoDoDuelo(const QHash<QString, int> &linha, const QString &duelo, const QVector<Nota> &notas);

}  // namespace rodadas
