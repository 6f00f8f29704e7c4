#pragma once
// The classification by time without its paper: the ordering entries, the
// ranking statement, the loading of an event's ranking with every vehicle's
// runs, the gaps and the printed totals. The station's printed classification
// and the results site both rank through this one piece.

#include "RunTimes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace classif {

// One entry of "Classificar por:".
struct Entrada {
    QString texto;       // shown in the list and in the title
    QString coluna;      // RESULTADOS column the ranking value comes from
    QStringList filtros; // extra conditions of the ranking query
};

// The entries in list order; `comprimento` is the event's COMPRIMENTO_PISTA.
QList<Entrada> entradas(int comprimento, const QString &s50m, const QString &s100m);
QString titulo(int entrada, const QString &texto);

// A further column that splits the tables, bound to one value: the results
// site keeps the data of several timing companies side by side, each with the
// station's own codes. Empty column: the station's database, one office.
struct Escopo {
    QString coluna;
    QVariant valor;
    bool vazio() const { return coluna.isEmpty(); }
};

// The ranking query: COD_CATEGORIA, COD_VEICULO, the value as MIN and the
// vehicle's columns, ordered by category and value. Parameters: cod_evento,
// and cod_categoria when `umaCategoria`, then escopo and escopo_v when a
// scope is given.
QStringList sqlRanking(const Entrada &entrada, bool lancada, bool umaCategoria, const Escopo &escopo = {});
// The column the ranking value comes from (VEL_FINAL in a rolling-start
// championship): the best run is looked up by it.
QString colunaRanking(const Entrada &entrada, bool lancada);

// Printed forms: gaps "00.000" keeping the sign, the TOTAL of a vehicle.
QString diferenca(double value);
QString total(double value, bool lancada);

// The ranking walk over the values in ranking order: the position ("1°"),
// the gap to the leader and to the vehicle before.
struct Marca {
    QString posicao, lider, anterior;
};
QList<Marca> marcas(const QList<double> &valores);

struct Corrida : tempos::Tempos {
    int codigo = 0;
    QString bateria, lado, status;
    QTime hora;
    QVariant dial;  // DIAL: the delay a handicap pair's tree held this lane, s
};

struct Veiculo {
    int codVeiculo = 0;
    double valor = 0;  // MIN of the ranking list
    QString placa, veiculo, piloto, cidade, equipe;
    bool temMelhor = false;              // the best run was found among the stored runs
    QVariant melhorReacao, melhorPista;  // its breakdown
    int codMelhor = 0;                   // its code: the run that counts for the classification
    QVariant melhorDial;                 // its handicap delay, null without one
    QList<Corrida> corridas;             // the runs printed beneath it
};

struct Categoria {
    int codigo = 0;
    QString sigla, categoria;
    QList<Veiculo> veiculos;  // ranking order
    // TREE_MODE 2: its pairs race with dial-in delays. It ranks as any
    // other class; the delay of each car's best run is shown beside it.
    bool handicap = false;
    QString legenda() const { return sigla + QStringLiteral(" - ") + categoria; }
};

// What the page header and the column captions take from the current records.
struct Evento {
    QString campeonato, evento, local;
    QDate data;
    int comprimento = 201;
    QString s50m = QStringLiteral("50M"), s100m = QStringLiteral("100M");
    bool lancada = false;  // LARG_LANCADA = "S"
    QDateTime impresso;    // invalid: the clock's now
};

// Fills the vehicles of the given categories (their codes, captions and
// order already set) from the runs of the event: one ranking statement and
// one statement for the runs, whatever the number of categories. The runs
// table must not hold a column named like the scope's parameters. Throws
// VelardaError with the driver's text.
void carrega(const QSqlDatabase &db, int codEvento, int entrada, const Evento &ev, QList<Categoria> &categorias,
             const Escopo &escopo = {});

}  // namespace classif
