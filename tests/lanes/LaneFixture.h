/*
 * Builds a demo test database, opens the data module on the first championship whose jeep flag
 * matches the argument, and opens it on that championship's highest event code. It then wires the
 * lane entry and recorder hub messages into one list and the command queue's writes into another.
 * The helpers read and write that same database, place cars on lanes, build synthetic lane timings
 * and save requests, and snapshot the result tables. If the database is not valid, the constructor
 * returns early and leaves dm, lanes and rec null and camp and evento at 0.
 */
#pragma once
// A station's lanes on a fresh demo database: the data module on the chosen
// championship's latest event, the lane entry, the recorder, and what they
// send to the hub and the controller.

#include <QtTest>

#include "CommandQueue.h"
#include "Dialogs.h"
#include "Formats.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <memory>

struct LaneFixture {
    TestDatabase t{schema::SeedSize::Demo};
    dlg::ScriptedDialogs dialogs;
    std::unique_ptr<TDM> dm;
    CommandQueue queue;
    RunLog log;
    std::unique_ptr<LaneEntry> lanes;
    std::unique_ptr<RunRecorder> rec;
    QStringList hub;
    QStringList written;
    int camp = 0;
    int evento = 0;

    explicit LaneFixture(bool jeep = false)
    {
        if (!t.isValid())
            return;
        setProgramFolder(t.folder());
        dm = std::make_unique<TDM>();
        dm->openDatabase(t.path());
        // scalar takes only the first row. When several championships share the flag, whichever
        // row comes first wins, and when none matches the result is 0.
        camp = scalar("select codigo from campeonato where jeep=?", {jeep ? "S" : "N"});
        evento = scalar("select max(codigo) from evento where cod_campeonato=?", {camp});
        // qryCampeonato is closed before its parameter changes and reopened afterwards. qryEvento
        // only gets its parameter set here.
        dm->qryCampeonato->close();
        dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm->qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm->qryCampeonato->open();
        lanes = std::make_unique<LaneEntry>(dm.get(), &queue);
        rec = std::make_unique<RunRecorder>(QLatin1String(TDM::kConnection), &log);
        // The lane entry and the recorder both append to the one hub list, in the order they emit.
        // Queue writes collect separately in written.
        QObject::connect(lanes.get(), &LaneEntry::hubMessage, [this](const QString &m) { hub << m; });
        QObject::connect(rec.get(), &RunRecorder::hubMessage, [this](const QString &m) { hub << m; });
        QObject::connect(&queue, &CommandQueue::write, [this](const QString &m) { written << m; });
    }

    // The commands still waiting out their gaps go out.
    void drain()
    {
        // QTRY_VERIFY keeps processing events and re-checking until the queue is empty and out of
        // its gap. It fails the test on timeout.
        QTRY_VERIFY(queue.pending() == 0 && !queue.waiting());
    }

    QVariant value(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q = store::exec(t.db(), QLatin1String(sql), values);
        // With no row, this returns an invalid QVariant, which scalar turns into 0.
        return q.next() ? q.value(0) : QVariant();
    }
    int scalar(const char *sql, const QVariantList &values = {}) { return value(sql, values).toInt(); }
    void exec(const char *sql, const QVariantList &values = {}) { store::exec(t.db(), QLatin1String(sql), values); }

    int categoria(const char *sigla)
    {
        return scalar("select codigo from categoria where cod_campeonato=? and sigla=?", {camp, sigla});
    }
    // A car approved (or not) in the category of the current event, skipping some.
    QString carro(int categ, bool aprovado = true, int skip = 0)
    {
        QSqlQuery q = store::exec(t.db(),
                                  QStringLiteral("select v.placa from inscricao i join veiculo v on v.codigo=i.cod_veiculo "
                                                 "where i.cod_evento=? and i.cod_categoria=? and i.valido=? "
                                                 "order by v.placa"),
                                  {evento, categ, aprovado ? "S" : "N"});
        // With skip=1, this returns the second plate in plate order. When there are fewer than
        // skip+1 rows, it returns an empty string.
        for (int i = 0; i <= skip; ++i)
            if (!q.next())
                return QString();
        return q.value(0).toString();
    }
    int codVeiculo(const QString &placa)
    {
        return scalar("select codigo from veiculo where cod_campeonato=? and placa=?", {camp, placa});
    }
    // A new car of the championship, inscribed (approved) in the given categories of the event.
    QString novoCarro(const QString &placa, const QList<int> &categs, const QString &piloto = QStringLiteral("TESTE"))
    {
        exec("insert into veiculo (placa, veiculo, piloto, celular, cod_campeonato) values (?, 'GOL', ?, '(11) 9123-4567', ?)",
             {placa, piloto, camp});
        // The code lookup by plate relies on the plate being unique within the championship.
        const int cod = codVeiculo(placa);
        for (int c : categs)
            exec("insert into inscricao (cod_evento, cod_categoria, cod_veiculo, valido) values (?, ?, ?, 'S')",
                 {evento, c, cod});
        return placa;
    }

    // Both lanes filled through the lane entry in normal mode.
    void poe(QChar lane, int categ, const QString &placa, const QString &bateria = QStringLiteral("1"))
    {
        lanes->categoriaLista(lane, categ);
        // QVERIFY inside a void helper only returns from poe on failure, so the battery label is
        // then left unset.
        QVERIFY(lanes->buscaCarro(lane, placa, 1, bateria));
        lanes->labels(lane).bateria = bateria;
    }

    // Two approved cars of the category on lanes A and B.
    void poePar(int categ, QString *pa, QString *pb)
    {
        *pa = carro(categ);
        *pb = carro(categ, true, 1);
        poe('A', categ, *pa);
        poe('B', categ, *pb);
    }

    static LaneValues corrida(double reacao, double tpista, double vel = 150.0)
    {
        LaneValues v;
        v.REACAO = reacao;
        // The split times are fixed fractions of the track time. For example, tpista 10.0 gives
        // TPES 2.6, T50 5.5, T100 8.0 and TVEL_FINAL 9.5, and with reacao 0.5 TFINAL is 10.5. With
        // vel 150 the partial speeds are 105 and 127.5.
        v.TPES = fmt::roundTo(tpista * 0.26, 3);
        v.T50 = fmt::roundTo(tpista * 0.55, 3);
        v.T100 = fmt::roundTo(tpista * 0.8, 3);
        v.TVEL_FINAL = fmt::roundTo(tpista * 0.95, 3);
        v.TPISTA = tpista;
        v.TFINAL = fmt::roundTo(reacao + tpista, 3);
        v.VEL_FINAL = vel;
        v.VEL_PARC1 = vel * 0.7;
        v.VEL_PARC2 = vel * 0.85;
        v.VEL_INICIAL = 0;
        v.queimou = QStringLiteral("N");
        return v;
    }

    SaveRequest pedido(const LaneValues &a, const LaneValues &b)
    {
        SaveRequest r;
        lanes->preenche(r);
        r.a.values = a;
        r.b.values = b;
        // A lane whose queimou is "S" gets the status "Queimou", and any other lane gets an empty
        // status.
        r.a.status = a.queimou == QLatin1String("S") ? QStringLiteral("Queimou") : QString();
        r.b.status = b.queimou == QLatin1String("S") ? QStringLiteral("Queimou") : QString();
        r.codEvento = evento;
        r.codCampeonato = camp;
        // jeep is read back from the championship row, not taken from the constructor argument.
        r.jeep = scalar("select count(*) from campeonato where codigo=? and jeep='S'", {camp}) == 1;
        r.ladoPista = QStringLiteral("E");
        return r;
    }

    // Everything a save may write, to show that a refused or failed save changed nothing.
    QString retrato()
    {
        QStringList parts;
        for (const char *table : {"RESULTADOS", "DESCLASSICADOS", "RESULT_TREINOS", "RESULT_JEEP", "AREA_RODADA"})
            parts << QString::number(scalar(qPrintable(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))));
        // list() joins every venc_rod1_2x3 value, with nulls shown as 0. This makes a change to
        // that column visible even when the row counts stay the same.
        parts << value("select list(coalesce(venc_rod1_2x3, 0)) from area_rodada").toString();
        return parts.join(QLatin1Char('/'));
    }
};
