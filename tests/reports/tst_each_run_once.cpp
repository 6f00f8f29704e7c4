// Every run counts once: a race night gets a shark-tank category and the
// copies of its runs, and every list across categories, every count and the
// driver's page come out as they were; the shark-tank category itself ranks
// the copies, each following its run's status.

#include "CopiaShark.h"
#include "ListasEvento.h"
#include "RaceNight.h"
#include "Rankings.h"
#include "Ranking.h"
#include "TemposPiloto.h"

#include <QtTest>

namespace {

QStringList resumo(RaceNight &n)
{
    const QSqlDatabase db = n.db.db();
    QStringList out;
    for (const rankings::Veiculo &v : rankings::carregaVelocidade(db, n.evento))
        out << QStringLiteral("velocidade %1 %2 %3").arg(v.placa, v.valor.toString()).arg(v.corridas.size());
    for (const rankings::Veiculo &v : rankings::carregaMelhores(db, n.evento))
        out << QStringLiteral("melhor %1 %2").arg(v.placa, v.valor.toString());
    for (const listas::Largadas &l : listas::contaLargadas(db, n.camp, n.evento))
        out << QStringLiteral("largadas %1 %2").arg(l.piloto).arg(l.quant);
    for (const listas::Desclassificado &d : listas::carregaDesclassificados(db, n.evento))
        out << QStringLiteral("desclassificado %1 %2").arg(d.placa, d.bateria);
    for (int carro : {n.joao, n.maria, n.lento})
        out << QStringLiteral("piloto %1 %2").arg(carro).arg(tempospiloto::carrega(db, n.evento, carro).corridas.size());
    QList<classif::Categoria> cats{{n.dt4, QStringLiteral("DT4"), QString(), {}}};
    classif::carrega(db, n.evento, 0, classif::Evento(), cats);
    for (const classif::Veiculo &v : cats[0].veiculos)
        out << QStringLiteral("dt4 %1 %2 %3").arg(v.placa).arg(v.valor).arg(v.corridas.size());
    return out;
}

}  // namespace

class TstEachRunOnce : public QObject {
    Q_OBJECT
private slots:
    void copiesChangeNoListButTheSharkTank()
    {
        RaceNight n;
        // Maria's best run stands disqualified: its copy must not rank.
        n.insert("update resultados set status='Desclass' where cod_veiculo=? and cod_categoria=? returning codigo",
                 {n.maria, n.dt4});
        const QStringList antes = resumo(n);
        QVERIFY(antes.contains(QStringLiteral("largadas JOÃO D'ÁVILA 4")));
        const int shk = n.insert("insert into categoria (sigla, categoria, cod_campeonato, sharktank) "
                                 "values ('SHK', 'SHARK TANK', ?, 'S') returning codigo",
                                 {n.camp});
        const int copias = shark::copiaEvento(n.db.db(), n.evento);
        // Every run but false starts and training heats; none made twice.
        QCOMPARE(copias, 9);
        QCOMPARE(shark::copiaEvento(n.db.db(), n.evento), 0);
        QCOMPARE(resumo(n), antes);

        // The shark tank ranks the valid copies only: Maria by her other run.
        QList<classif::Categoria> cats{{shk, QStringLiteral("SHK"), QString(), {}}};
        classif::carrega(n.db.db(), n.evento, 0, classif::Evento(), cats);
        QStringList tanque;
        for (const classif::Veiculo &v : cats[0].veiculos)
            tanque << QStringLiteral("%1 %2").arg(v.placa).arg(v.valor);
        QCOMPARE(tanque, (QStringList{"9 1.8", "127 7.654", "88 9.5", "3 65.123"}));
    }
};

QTEST_MAIN(TstEachRunOnce)
#include "tst_each_run_once.moc"
