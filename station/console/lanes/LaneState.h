#pragma once
// What the console knows about each lane between "Nova Largada" and
// "Salvar": the car, its category and the category's rules, and the texts
// of the lane's labels. Lane A is the left lane ("Esquerda"), B the right.

#include <QChar>
#include <QString>
#include <QStringList>

struct LaneData {
    int codVeiculo = 0;      // codVeiculoA: 0 = no car
    int codCateg = 0;        // codCategA: 0 = none
    QString txtPainel;       // the category's scoreboard text
    double tempoMin = 0;     // TEMPO_MINIMO; 0 = no minimum
    QString mataMata;        // MATA_MATA of the category chosen in the list
    double melhorPista = 0;  // best track time of the car in the event
    int dial = 0;            // dial-in delay, ms

    // The car query's current row (qryPilotoA).
    QString placa;
    QString piloto;
    QString veiculo;
    QString celular;
    QString noShark;

    // The rule query's row (qryCatA); empty when it found no category.
    bool temRegras = false;
    QString lista;
    // The category's tree and automatic dial-in, whatever its kind.
    int treeMode = 0;
    QString dialAuto;
};

// The labels and boxes the lane entry writes, as the operator sees them.
struct LaneLabels {
    QString piloto = QStringLiteral("Numero / Piloto");  // lblPilotoA
    QString categ;                                        // lblCategA
    QString tMin = QStringLiteral("Sem Tempo");           // lblTMinA
    QString pos;                                          // lblPosA
    QString melhorTempo = QStringLiteral("0.000");        // lblMelhorTempoA
    QString tmpDial = QStringLiteral("0.000");            // lbltmpDialA
    QString bateria;                                      // cbBateriaA
    QString placa;                                        // edtPlacaA
    int listaCateg = 0;                                   // DBLBoxCatA's key
};

namespace lanes {

inline QString sideName(QChar lane)
{
    return lane == QLatin1Char('B') ? QStringLiteral("Direita") : QStringLiteral("Esquerda");
}

// The items of the heat boxes; "T" typed into either marks a training heat.
inline QStringList heatItems(QChar lane)
{
    QStringList items{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    if (lane == QLatin1Char('A'))
        items << QStringLiteral("11");
    return items;
}

inline const QString kTreino = QStringLiteral("T");

// The lane whose category sets the controller's tree for a pair: lane A,
// or lane B while lane A has no category.
inline const LaneData &pairTree(const LaneData &a, const LaneData &b) { return a.codCateg != 0 ? a : b; }

}  // namespace lanes
