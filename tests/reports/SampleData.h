#pragma once
// Filled-in examples of every printed layout, shared by the sample writer,
// the tests and the benchmarks.

#include "Report.h"
#include "ReportConventions.h"
#include "TfrmPintInscrissao.h"
#include "TicketData.h"

#include <QList>
#include <QString>

namespace samples {

TicketData run();           // a finished run on both lanes
rpt::Report listing(int rows);  // a grouped A4 listing of `rows` cars, with the house header
QImage logo();              // an organizer's logo
reports::Organizador organizador();
reports::EventoAtual evento();
FichaInscricao ficha();     // a vehicle inscribed in three categories

struct Sample {
    QString name;
    rpt::Document document;
};
QList<Sample> all();

}  // namespace samples
