/*
 * Brings each category's record up to date from the best valid run of its championship, and lays
 * out the records page. melhores finds the best run of every category in one query. atualiza
 * compares that run with each category's stored record inside one transaction, writes only the
 * rows that changed, and returns every row for documento to print. After a review, refazSeFor
 * rebuilds one category's record from melhores when the reviewed run held that record or beats it.
 * Track times below kMenorRecord never set a record, and a stored value below it counts as no
 * record.
 */
#include "Records.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

using rpt::Band;
using rpt::Style;

namespace records {

namespace {
// Lower bound in seconds on both sides: the query drops runs with tpista under it, and a stored
// record under it is replaced by any best run.
constexpr double kMenorRecord = 2.0;

// One category's best run as melhores reads it, with the fields that are written into the
// categoria row.
struct Melhor {
    double tpista;
    QDate data;
    QString placa, piloto;
    // The text stored as RECORD_PILOTO and compared by refazSeFor, for example placa "27" gives
    // "#27 - " followed by the pilot; with no matching vehicle row both parts are empty.
    QString texto() const { return QStringLiteral("#") + placa + QStringLiteral(" - ") + piloto; }
};

// The best valid run of each category of the championship (or of one
// category): the lowest track time, the first one saved among equal
// times. One pass over the championship's events, through the runs' event
// index.
QHash<int, Melhor> melhores(const QSqlDatabase &db, int codCampeonato, int codCategoria = 0)
{
    // Keyed by cod_categoria, so a category with no qualifying run has no entry and callers fall
    // back to its stored or cleared record.
    QHash<int, Melhor> out;
    // row_number ranks each category's runs by tpista, then by codigo, and only n = 1 is kept, so
    // equal times go to the lower codigo. The optional category filter is spliced into the inner
    // where, and its parameter comes last to match its place in the text.
    QSqlQuery q = store::exec(
        db,
        QStringLiteral(
            "select b.cod_categoria, b.tpista, b.data, v.placa, v.piloto from ("
            " select r.cod_categoria, r.tpista, r.data, r.cod_veiculo,"
            "  row_number() over (partition by r.cod_categoria order by r.tpista, r.codigo) as n"
            " from evento e join resultados r on r.cod_evento = e.codigo"
            " where e.cod_campeonato = ? and r.status = 'Valido' and r.bateria <> 'T' and r.tpista >= ?%1) b"
            " left join veiculo v on v.codigo = b.cod_veiculo where b.n = 1")
            .arg(codCategoria ? QStringLiteral(" and r.cod_categoria = ?") : QString()),
        codCategoria ? QVariantList{codCampeonato, kMenorRecord, codCategoria}
                     : QVariantList{codCampeonato, kMenorRecord});
    // Rows are read once in order, so a forward-only cursor is enough.
    q.setForwardOnly(true);
    while (q.next())
        out.insert(q.value(0).toInt(),
                   {q.value(1).toDouble(), q.value(2).toDate(), q.value(3).toString(), q.value(4).toString()});
    return out;
}
}  // namespace

QList<Linha> atualiza(QSqlDatabase db, int codCampeonato)
{
    // Opened before any read, so the reads and every update share one transaction; the commit at
    // the end is the only point where changes take effect.
    store::Transacao t(db);
    QList<Linha> out;
    // Read before the categoria rows, so each row can be judged while it is read.
    const QHash<int, Melhor> melhor = melhores(db, codCampeonato);
    {
        // Kept in its own block so that all category rows are read and the select query is
        // released before any update is sent.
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
            // Kept as a QVariant so a null record stays null when the row is not replaced.
            l.recordTempo = q.value(3);
            l.recordPiloto = q.value(4).toString();
            l.dataRecord = q.value(5).toDate();
            const auto m = melhor.constFind(l.codigo);
            if (m != melhor.constEnd()) {
                // A null or empty record converts to 0, which falls below kMenorRecord and gives
                // way. Example: stored 10.50 and best 10.20 replaces it; stored 10.20 and best
                // 10.20 keeps it, because the test is strictly less.
                const double atual = l.recordTempo.toDouble();
                if (m->tpista < atual || atual < kMenorRecord) {
                    l.recordTempo = m->tpista;
                    l.recordPiloto = m->texto();
                    l.dataRecord = m->data;
                    l.novo = true;
                }
            }
            out.append(l);
        }
    }
    // Only rows marked novo are written; rows that were kept are returned unchanged for printing.
    for (const Linha &l : out)
        if (l.novo)
            store::exec(db,
                        QStringLiteral("update categoria set record_tempo=?, record_piloto=?, data_record=? "
                                       "where codigo=?"),
                        {l.recordTempo, l.recordPiloto.left(100), l.dataRecord, l.codigo});
    t.commit();
    return out;
}

// Reads the category and the run together; when either code does not exist no row comes back and
// nothing is changed.
bool refazSeFor(const QSqlDatabase &db, int codCategoria, int codResultado)
{
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("select c.cod_campeonato, c.record_tempo, c.record_piloto, c.data_record, r.tpista, r.data,"
                       " v.placa, v.piloto, r.status, r.cod_categoria, r.bateria"
                       " from categoria c, resultados r left join veiculo v on v.codigo = r.cod_veiculo"
                       " where c.codigo = ? and r.codigo = ?"),
        {codCategoria, codResultado});
    // No row means the category or the run is missing.
    if (!q.next())
        return false;
    // Built like the rows of melhores so its texto() can be compared with the stored
    // RECORD_PILOTO.
    const Melhor run{q.value(4).toDouble(), q.value(5).toDate(), q.value(6).toString(), q.value(7).toString()};
    const QVariant record = q.value(1);
    // The record names its run by time, car and date only: a record typed in
    // by hand or set by another run is not this run's.
    const bool eraDela = !record.isNull() && std::abs(record.toDouble() - run.tpista) < 0.0005
                         && q.value(2).toString() == run.texto().left(100) && q.value(3).toDate() == run.data;
    // A run the review made valid again takes back the record it beats.
    const bool bate = q.value(8).toString() == QLatin1String("Valido") && q.value(9).toInt() == codCategoria
                      && q.value(10).toString() != QLatin1String("T") && run.tpista >= kMenorRecord
                      && (record.isNull() || record.toDouble() < kMenorRecord || run.tpista < record.toDouble());
    // When the record belongs to another run and this run does not beat it, the record is left as
    // it is.
    if (!eraDela && !bate)
        return false;
    const int campeonato = q.value(0).toInt();
    // Releases this query before melhores and the update run on the same connection.
    q.finish();
    // Queries only this category, so the result has at most this one key.
    const QHash<int, Melhor> melhor = melhores(db, campeonato, codCategoria);
    const auto m = melhor.constFind(codCategoria);
    // No valid run of 2 s or more remains in the category, so all three record columns are set to
    // null.
    if (m == melhor.constEnd())
        store::exec(db,
                    QStringLiteral("update categoria set record_tempo=null, record_piloto=null, data_record=null "
                                   "where codigo=?"),
                    {codCategoria});
    else
        store::exec(db,
                    QStringLiteral("update categoria set record_tempo=?, record_piloto=?, data_record=? where codigo=?"),
                    {m->tpista, m->texto().left(100), m->data, codCategoria});
    return true;
}

// Lays out one row per Linha in the order given; atualiza returns them sorted by sigla, then
// codigo.
rpt::Document documento(const listagens::Cabecalho &c, const QList<Linha> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("RECORDS DO CAMPEONATO");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    // The third argument asks cabecalhoPagina for its variant with the organizer and event blocks;
    // its meaning is set in Listagens.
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
        // A dotted rule under each row separates the categories.
        b.hline(5.2, 0, w, 0.1, Qt::DotLine);
    });
    reports::Rodape rod;
    rod.impresso = c.impresso;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

}  // namespace records
