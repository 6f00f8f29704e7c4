#pragma once
// What a run ticket prints, taken from the console exactly as the operator
// sees it at that moment: the lanes' label texts carry the console's own
// formatting (three decimals, speed with one decimal, status words), so the
// ticket never formats a time itself.

#include <QDateTime>
#include <QString>

struct TicketLane {
    int codVeiculo = 0;   // codVeiculoA / codVeiculoB: 0 when the lane has no car
    double tfinal = 0;    // the lane's TFINAL value, seconds

    QString piloto;       // PILOTO of the lane's car query
    QString veiculo;      // VEICULO of the lane's car query
    QString placa;        // edtPlacaA / edtPlacaB (the car number)
    QString sigla;        // text shown in DBLBoxCatA / DBLBoxCatB
    QString categoria;    // lblCategA / lblCategB
    QString bateria;      // cbBateriaA / cbBateriaB

    QString reacao;       // lblRA / lblRB
    QString sessentaPes;  // lblPA / lblPB (initial speed in a rolling start)
    QString t50;          // lbl50A / lbl50B
    QString t100;         // lbl100A / lbl100B
    QString pista;        // lblPistaA / lblPistaB
    QString velFinal;     // lblVA / lblVB
    QString total;        // lblFA / lblFB
    QString status;       // lblStatusA / lblStatusB
};

struct TicketData {
    QString organizador;   // ORGANIZADOR
    QString campeonato;    // CAMPEONATO
    QString patrocinador;  // PATROCINADOR of the championship
    bool largadaLancada = false;  // LARG_LANCADA = "S"
    QString evento;        // EVENTO
    QString local;         // LOCAL of the event
    int comprimentoPista = 0;     // COMPRIMENTO_PISTA of the event, metres
    QString s50m;          // S_50M of the configuration
    QString s100m;         // S_100M of the configuration

    TicketLane a;          // left lane, "Esquerda"
    TicketLane b;          // right lane, "Direita"

    QDateTime impresso;    // print time; empty takes the clock's now

    const TicketLane &lane(QChar which) const { return which == QLatin1Char('B') ? b : a; }
};
