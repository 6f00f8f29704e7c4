/*
 * Reads saved runs from the results table, leaving out shark-tank copies, and turns them into race
 * snapshots. depoisDe and ultimoCodigoAntes locate rows by codigo. parceiro finds the other lane's
 * row of the same race by nearness in codigo and time of day. snapshot fills the snapshot's lanes
 * from one or two such rows, takes positions from the live snapshot only for the same car, and
 * picks the winner through outcome::vencedor. codigosNaSaida reads which codigos an outbox file
 * already holds from its header lines.
 */
#include "CorridasGravadas.h"

#include "Formats.h"
#include "RunOutcome.h"
#include "SqlExec.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace envio {

namespace {

// Two rows count as one race only if their times differ by less than 5000 ms.
constexpr int kJanelaMs = 5000;
// One save writes a lane's row, its shark-tank copy, then the other lane's:
// the partner is never further than this.
constexpr int kCodigosPerto = 4;

// The query ends in an open WHERE clause with a trailing space, so callers append "and …"
// conditions. The left joins keep a run whose vehicle, category, event or championship row is
// missing, and those fields read as empty strings. le reads the columns by position in this order.
const QString kSelect = QStringLiteral(
    "select r.codigo, r.cod_evento, r.data, r.hora, r.lado_pista, r.status, r.bateria, r.reacao, r.tpes, r.t50, "
    "r.t100, r.tpista, r.tfinal, r.vel_final, r.dial, v.placa, v.piloto, v.veiculo, v.celular, c.categoria, "
    "e.evento, e.local, p.campeonato from resultados r "
    "left join veiculo v on v.codigo = r.cod_veiculo left join categoria c on c.codigo = r.cod_categoria "
    "left join evento e on e.codigo = r.cod_evento left join campeonato p on p.codigo = e.cod_campeonato "
    "where (r.sharktank is null or r.sharktank <> 'S') ");

// Each column is read by a running index, so a column added to kSelect must be added here at the
// same place. The dial, stored in seconds, is rounded to whole milliseconds: 4.25 becomes 4250.
// The phone number keeps only its digits.
QVector<CorridaGravada> le(QSqlQuery &q)
{
    QVector<CorridaGravada> out;
    while (q.next()) {
        CorridaGravada c;
        int i = 0;
        c.codigo = q.value(i++).toInt();
        c.codEvento = q.value(i++).toInt();
        c.data = q.value(i++).toDate();
        c.hora = q.value(i++).toTime();
        c.lado = q.value(i++).toString();
        c.status = q.value(i++).toString().trimmed();
        c.bateria = q.value(i++).toString();
        c.reacao = q.value(i++);
        c.tpes = q.value(i++);
        c.t50 = q.value(i++);
        c.t100 = q.value(i++);
        c.tpista = q.value(i++);
        c.tfinal = q.value(i++);
        c.velFinal = q.value(i++);
        c.dialMs = int(std::lround(q.value(i++).toDouble() * 1000));
        c.placa = q.value(i++).toString();
        c.piloto = q.value(i++).toString();
        c.veiculo = q.value(i++).toString();
        c.celular = fmt::soDigitos(q.value(i++).toString());
        c.categoria = q.value(i++).toString();
        c.evento = q.value(i++).toString();
        c.local = q.value(i++).toString();
        c.campeonato = q.value(i++).toString();
        out.append(c);
    }
    return out;
}

// A run counts as a jump start either by its status or by a total equal to the jump-start marker
// within 0.0005, which allows for a stored double that is not exact.
bool ehQueimou(const CorridaGravada &c)
{
    return c.status == QLatin1String("Queimou") ||
           (!c.tfinal.isNull() && std::abs(c.tfinal.toDouble() - outcome::kTotalQueimou) < 0.0005);
}

// tempo turns a null, zero or negative time into an empty string, so a missing split shows as a
// blank, not "0".
QString tempo(const QVariant &v) { return v.isNull() || v.toDouble() <= 0 ? QString() : fmt::pointForm(v.toDouble()); }

// resultado gives a default-constructed Lane when that side has no row, for example when parceiro
// found no partner.
outcome::Lane resultado(const CorridaGravada *c)
{
    outcome::Lane l;
    if (!c)
        return l;
    l.carro = true;
    l.status = c->status;
    l.desclassificado = c->status == QLatin1String("Desclass");
    l.total = c->tfinal.toDouble();
    l.dialMs = c->dialMs;
    return l;
}

// preenche copies the row's driver, car and times into a lane, formatting each time with tempo. A
// jump start's status is normalised to "Queimou", even when only the total marked it.
void preenche(LaneRun &run, const CorridaGravada &c, const LaneRun &live)
{
    run.categoria = c.categoria;
    run.numero = c.placa;
    run.piloto = c.piloto;
    run.carro = c.veiculo;
    run.celular = c.celular;
    run.bateria = c.bateria;
    run.reacao = tempo(c.reacao);
    run.t60 = tempo(c.tpes);
    run.t50 = tempo(c.t50);
    run.t100 = tempo(c.t100);
    run.pista = tempo(c.tpista);
    run.velocidade = c.velFinal.isNull() || c.velFinal.toDouble() <= 0 ? QString() : fmt::speedForm(c.velFinal.toDouble());
    // A jump start's 99.999 is a marker, not a time the driver made.
    run.total = ehQueimou(c) || c.tfinal.isNull() || c.tfinal.toDouble() <= 0
                    ? QString()
                    : fmt::liveMinutesForm(c.tfinal.toDouble());
    run.status = ehQueimou(c) ? QStringLiteral("Queimou") : c.status;
    run.desclassificado = c.status == QLatin1String("Desclass");
    // The places are the hub's: only when it spoke of this very car.
    if (!c.placa.isEmpty() && live.numero == c.placa) {
        run.posAnterior = live.posAnterior;
        run.posicao = live.posicao;
    }
}

}  // namespace

// depoisDe returns the rows with codigo greater than the one given, in ascending order.
QVector<CorridaGravada> depoisDe(const QSqlDatabase &db, int depoisDe)
{
    QSqlQuery q = store::exec(db, kSelect + QStringLiteral("and r.codigo > ? order by r.codigo"), {depoisDe});
    return le(q);
}

// The time is cut to whole seconds: a moment of 10:00:05.700 counts the rows before 10:00:05. When
// no row is earlier, max() yields NULL, which becomes 0.
int ultimoCodigoAntes(const QSqlDatabase &db, const QDateTime &momento)
{
    const QTime hora(momento.time().hour(), momento.time().minute(), momento.time().second());
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select max(codigo) from resultados where data < ? or "
                                             "(data = ? and hora < ?)"),
                              {momento.date(), momento.date(), hora});
    return q.next() ? q.value(0).toInt() : 0;
}

// The candidates are rows of the same event and date on the other lane, with codigo within four
// either way. Among those whose time is under 5 s away, the nearest codigo wins. For codigo 120,
// rows 118 and 121 give 121. On a tie, such as 119 and 121, the strict comparison keeps the
// earlier one, 119. `outra` is written only when a partner is found.
bool parceiro(const QSqlDatabase &db, const CorridaGravada &c, CorridaGravada *outra)
{
    if (!c.data.isValid() || !c.hora.isValid())
        return false;
    QSqlQuery q = store::exec(db,
                              kSelect + QStringLiteral("and r.cod_evento = ? and r.data = ? and r.lado_pista <> ? "
                                                       "and r.codigo between ? and ? order by r.codigo"),
                              {c.codEvento, c.data, c.lado, c.codigo - kCodigosPerto, c.codigo + kCodigosPerto});
    const QVector<CorridaGravada> perto = le(q);
    const CorridaGravada *achada = nullptr;
    for (const CorridaGravada &p : perto) {
        if (!p.hora.isValid() || std::abs(p.hora.msecsTo(c.hora)) >= kJanelaMs)
            continue;
        if (!achada || std::abs(p.codigo - c.codigo) < std::abs(achada->codigo - c.codigo))
            achada = &p;
    }
    if (achada)
        *outra = *achada;
    return achada != nullptr;
}

// The row's own lane comes from c.pista(), and the other lane is filled only when `outra` is
// given. a and b are the rows on lanes 0 and 1, and one of them is null without a partner. A
// result of 'A' or 'B' marks that lane the winner. Any other result leaves both lanes unmarked.
RaceSnapshot snapshot(const CorridaGravada &c, const CorridaGravada *outra, const RaceSnapshot &live)
{
    RaceSnapshot race;
    race.campeonato = c.campeonato;
    race.evento = c.evento;
    race.local = c.local;
    const int pista = c.pista();
    preenche(race.lanes[pista], c, live.lanes[pista]);
    if (outra)
        preenche(race.lanes[1 - pista], *outra, live.lanes[1 - pista]);
    const CorridaGravada *a = pista == 0 ? &c : outra;
    const CorridaGravada *b = pista == 1 ? &c : outra;
    const QChar vencedor = outcome::vencedor(resultado(a), resultado(b));
    race.lanes[0].vencedor = vencedor == QLatin1Char('A');
    race.lanes[1].vencedor = vencedor == QLatin1Char('B');
    return race;
}

// A file that is missing or unreadable gives an empty set. A line such as "--- x | corrida 57 ---"
// adds 57. MultilineOption makes ^ and $ match at each line.
QSet<int> codigosNaSaida(const QString &outboxPath)
{
    QSet<int> out;
    QFile f(outboxPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression cabecalho(QStringLiteral("^--- .* \\| corrida (\\d+) ---$"),
                                              QRegularExpression::MultilineOption);
    const QString texto = QString::fromUtf8(f.readAll());
    for (auto it = cabecalho.globalMatch(texto); it.hasNext();)
        out.insert(it.next().captured(1).toInt());
    return out;
}

}  // namespace envio
