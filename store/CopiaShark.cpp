/*
 * Keeps a second row in resultados, marked sharktank='S' and linked through cod_resultado, for
 * runs in a championship that has exactly one category marked sharktank. categoria finds that
 * category. acompanha brings one run's copy in line with the run, inserting, updating or deleting
 * it. copiaEvento inserts all missing copies of a whole event in one statement.
 */
#include "CopiaShark.h"

#include "SqlExec.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QSqlQuery>
#include <QVariant>

namespace shark {

namespace {
// The run's measured values, copied as they are.
const char *const kValores = "reacao, tpes, tpista, tfinal, vel_parc1, vel_parc2, t100, t50, vel_final, "
                             "vel_inicial, tvel_final";
// Must equal the number of names in kValores, since acompanha reads this many columns starting at
// index 11.
constexpr int kNumValores = 11;
}  // namespace

int categoria(const QSqlDatabase &db, int codCampeonato)
{
    // first 2 is enough to tell one match from several.
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select first 2 codigo from categoria where cod_campeonato=? "
                                             "and sharktank='S'"),
                              {codCampeonato});
    int codigo = 0, achadas = 0;
    while (q.next()) {
        codigo = q.value(0).toInt();
        ++achadas;
    }
    // No match and two matches both give 0, which every caller here reads as no category to copy
    // into.
    return achadas == 1 ? codigo : 0;
}

int acompanha(const QSqlDatabase &db, int codResultado)
{
    QSqlQuery r = store::exec(
        db,
        QStringLiteral("select r.cod_evento, r.cod_veiculo, r.cod_categoria, r.status, r.bateria, r.data, r.hora, "
                       "r.lado_pista, coalesce(r.sharktank, 'N'), e.cod_campeonato, coalesce(v.noshark, 'N'), %1 "
                       "from resultados r left join evento e on e.codigo = r.cod_evento "
                       "left join veiculo v on v.codigo = r.cod_veiculo where r.codigo=?")
            .arg(QLatin1String(kValores)),
        {codResultado});
    // A missing run, or a row that is itself a copy, gives 0 and changes nothing.
    if (!r.next() || r.value(8).toString() == QLatin1String("S"))
        return 0;
    const int evento = r.value(0).toInt(), veiculo = r.value(1).toInt(), categ = r.value(2).toInt();
    const QString status = r.value(3).toString(), bateria = r.value(4).toString();
    const QVariant data = r.value(5), hora = r.value(6), lado = r.value(7);
    QVariantList valores;
    for (int i = 0; i < kNumValores; ++i)
        valores << r.value(11 + i);
    const int tanque = categoria(db, r.value(9).toInt());
    // The copy is wanted only when the category exists, the run is not already in it, the
    // vehicle's noshark is not 'S', status is not Queimou and bateria is not T.
    const bool quer = tanque != 0 && categ != tanque && r.value(10).toString() != QLatin1String("S")
                      && status != QLatin1String("Queimou") && bateria != QLatin1String("T");
    // finish releases this query's results before the next statements run on the same connection.
    r.finish();

    QList<int> copias;
    {
        // Copies are found by cod_resultado, or, for rows without one, by the same date, time and
        // lane, oldest code first.
        QSqlQuery c = store::exec(db,
                                  QStringLiteral("select codigo from resultados where cod_veiculo=? and cod_evento=? "
                                                 "and sharktank='S' and (cod_resultado=? or (cod_resultado is null "
                                                 "and data=? and hora=? and lado_pista=?)) order by codigo"),
                                  {veiculo, evento, codResultado, data, hora, lado});
        while (c.next())
            copias << c.value(0).toInt();
    }
    int copia = 0;
    const QString colunas = QStringLiteral("cod_resultado, cod_categoria, status, bateria, data, hora, lado_pista, ")
                            + QLatin1String(kValores);
    const QVariantList linha = QVariantList{codResultado, tanque, status, bateria, data, hora, lado} + valores;
    if (quer && !copias.isEmpty()) {
        // The oldest copy is reused and refreshed; any others stay in copias and are deleted
        // below.
        copia = copias.takeFirst();
        store::exec(db,
                    QStringLiteral("update resultados set %1=? where codigo=?")
                        .arg(colunas.split(QStringLiteral(", ")).join(QStringLiteral("=?, "))),
                    linha + QVariantList{copia});
    } else if (quer) {
        QSqlQuery i = store::exec(db,
                                  QStringLiteral("insert into resultados (sharktank, cod_evento, cod_veiculo, %1) "
                                                 "values ('S', ?, ?%2) returning codigo")
                                      .arg(colunas, QStringLiteral(", ?").repeated(int(linha.size()))),
                                  QVariantList{evento, veiculo} + linha);
        // The returned codigo becomes the result; if no row comes back, the result is 0.
        copia = i.next() ? i.value(0).toInt() : 0;
    }
    // When no copy is wanted, every copy found is deleted, so a run that stops meeting the rules
    // loses its copy.
    for (int sobra : copias)
        store::exec(db, QStringLiteral("delete from resultados where codigo=?"), {sobra});
    return copia;
}

int copiaEvento(const QSqlDatabase &db, int codEvento)
{
    QSqlQuery e = store::exec(db, QStringLiteral("select cod_campeonato from evento where codigo=?"), {codEvento});
    const int tanque = e.next() ? categoria(db, e.value(0).toInt()) : 0;
    e.finish();
    if (tanque == 0)
        return 0;
    QStringList valores = QString::fromLatin1(kValores).split(QStringLiteral(", "));
    // The "^" pattern matches at the start of each name, prefixing it with "r." for the select.
    valores.replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("r."));
    QSqlQuery i = store::exec(
        db,
        QStringLiteral("insert into resultados (cod_resultado, sharktank, cod_evento, cod_veiculo, cod_categoria, "
                       "status, bateria, data, hora, lado_pista, %1) "
                       "select r.codigo, 'S', r.cod_evento, r.cod_veiculo, ?, r.status, r.bateria, r.data, r.hora, "
                       "r.lado_pista, %2 from resultados r join veiculo v on v.codigo = r.cod_veiculo "
                       "where r.cod_evento=? and coalesce(r.sharktank, 'N') <> 'S' and r.cod_categoria <> ? "
                       "and coalesce(v.noshark, 'N') <> 'S' and r.status <> 'Queimou' and r.bateria <> 'T' "
                       "and not exists (select 1 from resultados c where c.cod_veiculo = r.cod_veiculo "
                       "and c.cod_evento = r.cod_evento and c.cod_resultado = r.codigo)")
            .arg(QLatin1String(kValores), valores.join(QStringLiteral(", "))),
        {tanque, codEvento, tanque});
    // Returns the number of copies inserted, which is 0 when the event's championship has no
    // single sharktank category.
    return i.numRowsAffected();
}

}  // namespace shark
