#include "Records.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlQuery>

using rpt::Band;
using rpt::Style;

namespace records {

namespace {
constexpr double kMenorRecord = 2.0;
}

QList<Linha> atualiza(QSqlDatabase db, int codCampeonato)
{
    store::Transacao t(db);
    QList<Linha> out;
    struct Melhor {
        double tpista;
        QDate data;
        QString placa, piloto;
    };
    QHash<int, Melhor> melhores;
    {
        // The best valid run of each category: the lowest track time, the
        // first one saved among equal times. One pass over the
        // championship's events, through the runs' event index.
        QSqlQuery q = store::exec(
            db,
            QStringLiteral(
                "select b.cod_categoria, b.tpista, b.data, v.placa, v.piloto from ("
                " select r.cod_categoria, r.tpista, r.data, r.cod_veiculo,"
                "  row_number() over (partition by r.cod_categoria order by r.tpista, r.codigo) as n"
                " from evento e join resultados r on r.cod_evento = e.codigo"
                " where e.cod_campeonato = ? and r.status = 'Valido' and r.bateria <> 'T' and r.tpista >= ?) b"
                " left join veiculo v on v.codigo = b.cod_veiculo where b.n = 1"),
            {codCampeonato, kMenorRecord});
        q.setForwardOnly(true);
        while (q.next())
            melhores.insert(q.value(0).toInt(),
                            {q.value(1).toDouble(), q.value(2).toDate(), q.value(3).toString(), q.value(4).toString()});
    }
    {
        QSqlQuery q = store::exec(db,
                                  QStringLiteral("select codigo, sigla, categoria, record_tempo, record_piloto,"
                                                 " data_record from categoria where cod_campeonato = ?"
                                                 " order by sigla, codigo"),
                                  {codCampeonato});
        q.setForwardOnly(true);
        while (q.next()) {
            Linha l;
            l.codigo = q.value(0).toInt();
            l.sigla = q.value(1).toString();
            l.categoria = q.value(2).toString();
            l.recordTempo = q.value(3);
            l.recordPiloto = q.value(4).toString();
            l.dataRecord = q.value(5).toDate();
            const auto m = melhores.constFind(l.codigo);
            if (m != melhores.constEnd()) {
                const double atual = l.recordTempo.toDouble();
                if (m->tpista < atual || atual < kMenorRecord) {
                    l.recordTempo = m->tpista;
                    l.recordPiloto = QStringLiteral("#") + m->placa + QStringLiteral(" - ") + m->piloto;
                    l.dataRecord = m->data;
                    l.novo = true;
                }
            }
            out.append(l);
        }
    }
    for (const Linha &l : out)
        if (l.novo)
            store::exec(db,
                        QStringLiteral("update categoria set record_tempo=?, record_piloto=?, data_record=? "
                                       "where codigo=?"),
                        {l.recordTempo, l.recordPiloto.left(100), l.dataRecord, l.codigo});
    t.commit();
    return out;
}

rpt::Document documento(const listagens::Cabecalho &c, const QList<Linha> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("RECORDS DO CAMPEONATO");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(listagens::cabecalhoPagina(c, r.title, true));
    const reports::Colunas cols({{QStringLiteral("Sigla"), 16}, {QStringLiteral("Categoria"), 56},
                                 {QStringLiteral("Piloto"), 70}, {QStringLiteral("Data"), 24},
                                 {QStringLiteral("Record"), 24}},
                                w);
    r.columnHeader = [cols](Band &b) {
        b.height = 6;
        cols.faixa(b, 0, 5, 8.5);
    };
    r.rows(linhas, [cols, w](Band &b, const Linha &l) {
        b.height = 5.2;
        cols.linha(b, 0, 5.2,
                   {l.sigla, l.categoria, l.recordPiloto, fmt::dateForm(l.dataRecord),
                    reports::tempoOuVazio(l.recordTempo)},
                   {0, 4}, 9);
        b.hline(5.2, 0, w, 0.1, Qt::DotLine);
    });
    reports::Rodape rod;
    rod.impresso = c.impresso;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

}  // namespace records
