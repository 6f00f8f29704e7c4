// The store's reading for the live page's finished pairs and for the
// kiosk's run address.

#include "SiteStore.h"

#include "Finalizadas.h"
#include "SqlExec.h"

#include <QSqlQuery>

namespace site {

// Finds the event by its exact event and championship names, joined through the same site database
// number. Ties are ordered so that an event at the given place comes first, then the latest date,
// then the highest database number and code, and only the first row is taken. For example, a
// "Etapa 3" at this place dated in March wins over a "Etapa 3" elsewhere dated in May.
QPair<int, int> SiteStore::eventoAoVivo(const QString &campeonato, const QString &evento, const QString &local)
{
    // Two databases may hold events of the same name: the one at this place
    // first, then the latest.
    QSqlQuery q = store::exec(db(), QStringLiteral("select e.fonte, e.codigo from evento e join campeonato c"
                                                   " on c.fonte = e.fonte and c.codigo = e.cod_campeonato"
                                                   " where e.evento = ? and c.campeonato = ?"
                                                   " order by case when e.local = ? then 0 else 1 end,"
                                                   " e.data desc, e.fonte desc, e.codigo desc limit 1"),
                              {evento, campeonato, local});
    // {0, 0} is the "not held" answer, since site numbers and codes of stored events are never 0
    // here.
    if (!q.next())
        return {0, 0};
    return {q.value(0).toInt(), q.value(1).toInt()};
}

// Reads every stored run of the event under this site database number, in raced order, for the
// live page's finished pairs.
QList<CorridaFeita> SiteStore::corridasFeitas(int conta, int evento)
{
    QList<CorridaFeita> out;
    // The left joins keep a run whose vehicle or category row has not arrived yet; its number,
    // driver and class then come back empty.
    QSqlQuery q = store::exec(db(), QStringLiteral("select r.codigo, r.cod_veiculo, r.cod_categoria, v.placa, v.piloto,"
                                                   " c.sigla, r.lado_pista, r.status, r.bateria, r.data, r.hora,"
                                                   " r.tfinal, r.tpista, r.dial, c.tree_mode from resultados r"
                                                   " left join veiculo v on v.fonte = r.fonte and v.codigo = r.cod_veiculo"
                                                   " left join categoria c on c.fonte = r.fonte"
                                                   " and c.codigo = r.cod_categoria"
                                                   " where r.fonte = ? and r.cod_evento = ?"
                                                   // The order they were raced: a run typed in later
                                                   // (a review's) takes its place in the night.
                                                   " order by r.data, r.hora, r.codigo"),
                              {conta, evento});
    while (q.next()) {
        CorridaFeita c;
        c.codigo = q.value(0).toInt();
        c.codVeiculo = q.value(1).toInt();
        c.codCategoria = q.value(2).toInt();
        c.numero = q.value(3).toString();
        c.piloto = q.value(4).toString();
        c.categoria = q.value(5).toString();
        c.lado = q.value(6).toString();
        c.status = q.value(7).toString();
        // Leading and trailing spaces are cut from the round, so a padded value compares equal to
        // a plain one.
        c.bateria = q.value(8).toString().trimmed();
        c.data = q.value(9).toString();
        c.hora = q.value(10).toString();
        c.total = q.value(11).toDouble();
        // tpista and dial stay as QVariant so a missing value remains null instead of becoming 0.
        c.tpista = q.value(12);
        c.dial = q.value(13);
        // A missing category gives a null tree_mode, which reads as 0 and so counts as not
        // handicap.
        c.handicap = q.value(14).toInt() == kTreeHandicap;
        out << c;
    }
    return out;
}

// One station identity may appear under several site numbers (one per account). The lowest number
// that holds run `codigo` is taken.
int SiteStore::contaDaBase(const QString &base, int codigo)
{
    QSqlQuery q = store::exec(db(), QStringLiteral("select f.id from fonte f join resultados r on r.fonte = f.id"
                                                   " where f.base = ? and r.codigo = ? order by f.id limit 1"),
                              {base, codigo});
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace site
