#include "Records.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "SqlExec.h"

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
    {
        // Each category with its best valid run: the lowest track time, the
        // first one saved among equal times.
        QSqlQuery q = store::exec(
            db,
            QStringLiteral(
                "select c.codigo, c.sigla, c.categoria, c.record_tempo, c.record_piloto, c.data_record,"
                " r.tpista, r.data, v.placa, v.piloto"
                " from categoria c"
                " left join resultados r on r.codigo = (select first 1 b.codigo from resultados b"
                "   where b.cod_categoria = c.codigo and b.status = 'Valido' and b.bateria <> 'T' and b.tpista >= ?"
                "   order by b.tpista, b.codigo)"
                " left join veiculo v on v.codigo = r.cod_veiculo"
                " where c.cod_campeonato = ? order by c.sigla, c.codigo"),
            {kMenorRecord, codCampeonato});
        q.setForwardOnly(true);
        while (q.next()) {
            Linha l;
            l.codigo = q.value(0).toInt();
            l.sigla = q.value(1).toString();
            l.categoria = q.value(2).toString();
            l.recordTempo = q.value(3);
            l.recordPiloto = q.value(4).toString();
            l.dataRecord = q.value(5).toDate();
            const QVariant melhor = q.value(6);
            if (!melhor.isNull()) {
                const double atual = l.recordTempo.toDouble();
                if (melhor.toDouble() < atual || atual < kMenorRecord) {
                    l.recordTempo = melhor.toDouble();
                    l.recordPiloto = QStringLiteral("#") + q.value(8).toString() + QStringLiteral(" - ")
                                     + q.value(9).toString();
                    l.dataRecord = q.value(7).toDate();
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
    reports::Cabecalho h;
    h.logo = c.logo;
    h.titulo = r.title;
    h.comOrganizador = true;
    h.organizador = c.organizador;
    h.evento = c.evento;
    r.pageHeader = reports::pageHeader(h);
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
