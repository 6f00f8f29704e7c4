#pragma once
// The pair the lane benchmarks race on a season's database: the first
// championship that is not a jeep one, its newest event, its "TRA" category
// and the first two cars approved in it, by number.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "LaneEntry.h"
#include "SqlExec.h"
#include "TDM.h"

struct SeasonPair {
    int camp = 0;
    int evento = 0;
    int categ = 0;
    QString placaA, placaB;

    void escolhe(const QSqlDatabase &db)
    {
        auto value = [&](const char *sql, const QVariantList &values = {}) {
            QSqlQuery q = store::exec(db, QLatin1String(sql), values);
            return q.next() ? q.value(0) : QVariant();
        };
        camp = value("select first 1 codigo from campeonato where jeep='N'").toInt();
        evento = value("select max(codigo) from evento where cod_campeonato=?", {camp}).toInt();
        categ = value("select codigo from categoria where cod_campeonato=? and sigla='TRA'", {camp}).toInt();
        QSqlQuery q = store::exec(db,
                                  QStringLiteral("select first 2 v.placa from inscricao i join veiculo v on "
                                                 "v.codigo=i.cod_veiculo where i.cod_evento=? and i.cod_categoria=? "
                                                 "and i.valido='S' order by v.placa"),
                                  {evento, categ});
        q.next();
        placaA = q.value(0).toString();
        q.next();
        placaB = q.value(0).toString();
    }

    // The pair's championship and event chosen in the data module, and its
    // category on both lanes, as the operator leaves them before a pair.
    void poeNasPistas(TDM &dm, LaneEntry &lanes) const
    {
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->open();
        lanes.categoriaLista('A', categ);
        lanes.categoriaLista('B', categ);
    }
};
