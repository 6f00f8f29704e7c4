// The store's reads for a run's slip and a car's page beyond its runs: the
// car on the other lane, the dial-in a handicap run was given, the runs the
// classification counts and the car's other events of the championship.

#include "SiteStore.h"

#include "RunPair.h"
#include "SqlExec.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace site {

namespace {

QTime hora(const QString &h) { return QTime::fromString(h, QStringLiteral("hh:mm:ss")); }

// The ranking of these categories of the event, by the station's own rule;
// one category at a time, so a big event reads only the car's classes.
QList<classif::Categoria> ranking(const QSqlDatabase &db, const EventoPagina &e, const QSet<int> &categorias)
{
    QList<int> codigos(categorias.cbegin(), categorias.cend());
    std::sort(codigos.begin(), codigos.end());
    QList<classif::Categoria> cats;
    for (int k : codigos) {
        QList<classif::Categoria> uma(1);
        uma[0].codigo = k;
        classif::carrega(db, e.codigo, 0, e.ev, uma, {QStringLiteral("fonte"), e.conta});
        cats << uma;
    }
    return cats;
}

// The car's entries in those rankings.
QList<classif::Veiculo> entradas(const QList<classif::Categoria> &cats, int codVeiculo)
{
    QList<classif::Veiculo> out;
    for (const classif::Categoria &c : cats)
        for (const classif::Veiculo &v : c.veiculos)
            if (v.codVeiculo == codVeiculo && v.temMelhor)
                out << v;
    return out;
}

}  // namespace

void SiteStore::completaCorrida(CorridaPagina &p)
{
    CarroCorrida &r = p.corrida;
    for (const classif::Veiculo &v : entradas(ranking(db(), p.evento, {r.codCategoria}), r.codVeiculo))
        r.vale = r.vale || v.codMelhor == r.codigo;

    // The other lane's first run of the same start, as the time strips pair them.
    const QChar outroLado = r.lado.startsWith(QLatin1Char('E')) ? QLatin1Char('D') : QLatin1Char('E');
    const QList<CarroCorrida> dia = corridas(QStringLiteral("r.fonte = ? and r.cod_evento = ? and r.data = ?"),
                                             {p.evento.conta, r.codEvento, r.data.toString(Qt::ISODate)});
    const CarroCorrida *achada = nullptr;
    for (const CarroCorrida &c : dia)
        if (c.lado.startsWith(outroLado) && par::mesmaLargada(r.data, hora(r.hora), c.data, hora(c.hora), c.tfinal) &&
            (!achada || c.codigo < achada->codigo))
            achada = &c;
    if (achada) {
        p.adversario.achado = true;
        p.adversario.corrida = *achada;
        QSqlQuery q = store::exec(db(), QStringLiteral("select placa, piloto, veiculo from veiculo where fonte = ? and codigo = ?"),
                                  {p.evento.conta, achada->codVeiculo});
        if (q.next()) {
            p.adversario.placa = q.value(0).toString();
            p.adversario.piloto = q.value(1).toString();
            p.adversario.veiculo = q.value(2).toString();
        }
    }

    // The dial-in the lane entry gave each car: its best valid track time of
    // the event raced before the pair (by the day and time stored with it).
    const QString data = r.data.toString(Qt::ISODate);
    const QString antes = p.adversario.achado ? std::min(r.hora, p.adversario.corrida.hora) : r.hora;
    const auto dialIn = [&](const CarroCorrida &c) {
        QSqlQuery q = store::exec(db(), QStringLiteral("select min(tpista) from resultados where fonte = ? and cod_evento = ?"
                                                       " and cod_veiculo = ? and (data < ? or (data = ? and hora < ?))"
                                                       " and tpista > 2 and status = 'Valido' and bateria <> 'T'"),
                                  {p.evento.conta, c.codEvento, c.codVeiculo, data, data, antes});
        return q.next() && !q.value(0).isNull() ? QVariant(q.value(0).toDouble()) : QVariant();
    };
    const CarroCorrida &a = p.adversario.corrida;
    p.handicap = r.handicap || !r.dial.isNull() || (p.adversario.achado && (a.handicap || !a.dial.isNull()));
    if (p.handicap) {
        p.dialIn = dialIn(r);
        if (p.adversario.achado)
            p.adversario.dialIn = dialIn(p.adversario.corrida);
    }
}

void SiteStore::completaCarro(const EventoPagina &e, int codVeiculo, CarroPagina &p)
{
    p.lancada = e.ev.lancada;
    QSet<int> categorias;
    for (const CarroCorrida &r : p.corridas)
        categorias.insert(r.codCategoria);
    QSet<int> valem;
    for (const classif::Veiculo &v : entradas(ranking(db(), e, categorias), codVeiculo))
        valem.insert(v.codMelhor);
    for (CarroCorrida &r : p.corridas)
        r.vale = valem.contains(r.codigo);

    // Its events of the championship, each ranked as its own page ranks it.
    QList<EventoPagina> eventos;
    {
        QSqlQuery q = store::exec(db(), QStringLiteral("select distinct e.codigo from evento e join resultados r"
                                                       " on r.fonte = e.fonte and r.cod_evento = e.codigo"
                                                       " where e.fonte = ? and e.cod_campeonato = ? and r.cod_veiculo = ?"),
                                  {e.conta, e.codCampeonato, codVeiculo});
        QList<int> codigos;
        while (q.next())
            codigos << q.value(0).toInt();
        q.finish();
        for (int codigo : codigos)
            eventos << (codigo == e.codigo ? e : evento(e.conta, codigo));
    }
    for (const EventoPagina &ev : eventos) {
        QSet<int> cats;
        QSqlQuery q = store::exec(db(), QStringLiteral("select distinct cod_categoria from resultados"
                                                       " where fonte = ? and cod_evento = ? and cod_veiculo = ?"),
                                  {e.conta, ev.codigo, codVeiculo});
        while (q.next())
            cats.insert(q.value(0).toInt());
        q.finish();
        const QList<classif::Veiculo> lista = entradas(ranking(db(), ev, cats), codVeiculo);
        if (lista.isEmpty())
            continue;
        // Raced in more than one class: the event's best of them.
        const auto melhor = std::min_element(lista.cbegin(), lista.cend(), [&](const auto &a, const auto &b) {
            return ev.ev.lancada ? a.valor > b.valor : a.valor < b.valor;
        });
        const QList<CarroCorrida> run = corridas(QStringLiteral("r.fonte = ? and r.codigo = ?"), {e.conta, melhor->codMelhor});
        if (run.isEmpty())
            continue;
        EventoHistorico h;
        h.codEvento = ev.codigo;
        h.evento = ev.ev.evento;
        h.data = ev.ev.data;
        h.valor = melhor->valor;
        h.melhor = run.first();
        h.melhor.vale = true;
        p.historico << h;
    }
    std::sort(p.historico.begin(), p.historico.end(), [](const EventoHistorico &a, const EventoHistorico &b) {
        return a.data != b.data ? a.data < b.data : a.codEvento < b.codEvento;
    });
}

}  // namespace site
