#pragma once
// Filled-in examples of every printed layout, shared by the sample writer,
// the tests and the benchmarks.

#include "Report.h"
#include "ReportConventions.h"
#include "TfrmPintInscrissao.h"
#include "TicketData.h"
#include "Classificacao.h"
#include "Listagens.h"
#include "Rankings.h"
#include "TemposPiloto.h"

#include <QList>
#include <QString>

namespace samples {

TicketData run();           // a finished run on both lanes
rpt::Report listing(int rows);  // a grouped A4 listing of `rows` cars, with the house header
QImage logo();              // an organizer's logo
reports::Organizador organizador();
reports::EventoAtual evento();
FichaInscricao ficha();     // a vehicle inscribed in three categories
// A race night's classification: the event and `categories` categories of
// `cars` cars with `runs` runs each (ties, a time over a minute, a false start).
classif::Evento classifEvento();
QList<classif::Categoria> classificacao(int categories, int cars, int runs);

struct Sample {
    QString name;
    rpt::Document document;
};
QList<Sample> all();
// The rankings, a driver's times with the chart, the records, the training
// times, the disqualifications and the start ranking.
QList<Sample> rankings();
QList<rankings::Veiculo> rankingVelocidade(int cars, int runs);  // by speed, fastest first
tempospiloto::Piloto piloto(int runs);                            // `runs` valid runs, newest first

}  // namespace samples
