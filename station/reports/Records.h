#pragma once
// "RECORDS DO CAMPEONATO": the record of every category of a championship,
// brought up to date from the best valid track time over all its events
// before it is printed.

#include "Listagens.h"
#include "Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace records {

struct Linha {
    int codigo = 0;
    QString sigla, categoria, recordPiloto;
    QDate dataRecord;
    QVariant recordTempo;
    bool novo = false;  // written by this update
};

// A record stands until a valid run beats it; a stored value under 2 s is
// no record (never set, or typed by mistake) and gives way to the best run.
// Only runs of 2 s or more set records, training heats never. All changes are written in one
// transaction: a failure leaves every record as it was. Throws VelardaError.
QList<Linha> atualiza(QSqlDatabase db, int codCampeonato);

// After a review changed run codResultado: when the category's record is
// that run's (same track time, car and date), or the run is valid in the
// category and beats it, the record becomes the category's best valid run,
// even a slower one, or is cleared when none is left. Joins the caller's
// transaction. True when the record was looked at again.
bool refazSeFor(const QSqlDatabase &db, int codCategoria, int codResultado);

rpt::Document documento(const listagens::Cabecalho &c, const QList<Linha> &linhas);

}  // namespace records
