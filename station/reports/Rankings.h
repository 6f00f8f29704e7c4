#pragma once
// The rankings of a whole event beside the classification by time: by the
// highest final speed and by the best total (all categories together), and a
// category's jeep ranking by its best two-run sum. Each is read in two
// statements whatever the number of vehicles, then laid out.

#include "Listagens.h"
#include "Report.h"

#include "RunTimes.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

namespace rankings {

struct Corrida : tempos::Tempos {
    QString bateria, lado, status;
    QTime hora;
    QVariant tpenalizacao, tbonus;
};

struct Veiculo {
    int codVeiculo = 0;
    QVariant valor;  // the ranking value: MAX (speed) or MIN (times)
    QString placa, piloto, veiculo, cidade, equipe;
    QList<Corrida> corridas;  // the runs printed beneath it
};

// "CLASSIFICAÇÃO POR VELOCIDADE - 804m": every valid run of the event but
// training ones, by the vehicle's highest VEL_FINAL; its runs above 2 s.
// Each run once: shark-tank copies are left out.
QList<Veiculo> carregaVelocidade(const QSqlDatabase &db, int codEvento);
rpt::Document velocidade(const listagens::Cabecalho &c, const QList<Veiculo> &veiculos);

// "MELHORES TEMPOS DE PISTA": the lowest TFINAL of the valid runs, each run
// once (its shark-tank copy left out).
QList<Veiculo> carregaMelhores(const QSqlDatabase &db, int codEvento);
rpt::Document melhores(const listagens::Cabecalho &c, const QList<Veiculo> &veiculos);

// The jeep classification of one category: the lowest TOTAL_SEC of
// RESULT_JEEP, and the runs of RESULTADOS without a lane error.
QList<Veiculo> carregaJeep(const QSqlDatabase &db, int codEvento, int codCategoria);
struct CategoriaJeep {
    QString sigla, categoria, patrocinador;
};
rpt::Document jeep(const listagens::Cabecalho &c, const CategoriaJeep &cat, const QList<Veiculo> &veiculos);

// Whole minutes, ":", the seconds "00.000", the minutes always shown: 0:45.200.
QString minutosSempre(double seconds);

}  // namespace rankings
