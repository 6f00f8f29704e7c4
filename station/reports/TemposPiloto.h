#pragma once
// "RESULTADOS DO PILOTO": every run of one vehicle in the event, newest
// first, with two split differences, and a bar chart that sets the runs side
// by side (six bars each: reaction, 60 ft, both timing points, track, total).

#include "Listagens.h"
#include "Report.h"
#include "RunTimes.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

class QPainter;

namespace tempospiloto {

struct Corrida : tempos::Tempos {
    QString bateria, lado, categoria, status;
    QDate data;
    QTime hora;
    bool listada = false;  // runs without track time are only drawn
};

struct Piloto {
    int codVeiculo = 0;  // 0: no vehicle was chosen
    QString placa, piloto, veiculo, equipe;
    QList<Corrida> corridas;  // newest first, training runs and shark-tank copies left out
};

// The vehicle and its runs of the event, in two statements.
Piloto carrega(const QSqlDatabase &db, int codEvento, int codVeiculo);

// "60ft - 100m" = T100 - TPES and "100-201" = TPISTA - T100, each 0 when the
// value subtracted is 0, written "0,000".
QString diferenca(const QVariant &maior, const QVariant &menor);

// The chart's bars, drawn with Qt Charts into the rectangle (device units).
void desenhaGrafico(QPainter &p, const QRectF &rect, const QList<Corrida> &corridas);
// How tall the chart is on paper for this many runs: the legend grows.
double alturaGrafico(int runs);

struct Legendas {
    QString s100m = QStringLiteral("100M");
    int comprimento = 201;
};
rpt::Document documento(const listagens::Cabecalho &c, const Legendas &l, const Piloto &p);

}  // namespace tempospiloto
