/*
 * Keeps a RaceSnapshot up to date from the hub's key/value items. apply() first matches race-wide
 * keys and phase words. It then reads keys ending in A or B as lane fields through a table of
 * member pointers. After each lane change, decideVencedor() recomputes both lanes' winner flags
 * from outcome::vencedor and from the station's own winner word. totalDoTexto() turns a shown
 * total back into seconds for that comparison.
 */
#include "RaceBoard.h"

#include "Formats.h"
#include "RunOutcome.h"

#include <QHash>

namespace {

// Maps a key's base, the part before the lane letter, to a LaneRun member. An unknown base gives
// nullptr, which apply() treats as an unknown key. The lookup is case-sensitive.
QString LaneRun::*laneField(const QString &base)
{
    static const QHash<QString, QString LaneRun::*> fields = {
        {QStringLiteral("cat"), &LaneRun::categoria},
        {QStringLiteral("num_piloto"), &LaneRun::numero},
        {QStringLiteral("pil"), &LaneRun::piloto},
        {QStringLiteral("car"), &LaneRun::carro},
        {QStringLiteral("posAnt"), &LaneRun::posAnterior},
        {QStringLiteral("celular"), &LaneRun::celular},
        {QStringLiteral("Bat"), &LaneRun::bateria},
        {QStringLiteral("R"), &LaneRun::reacao},
        {QStringLiteral("P"), &LaneRun::t60},
        {QStringLiteral("L"), &LaneRun::t50},
        {QStringLiteral("C"), &LaneRun::t100},
        {QStringLiteral("TP"), &LaneRun::pista},
        {QStringLiteral("V"), &LaneRun::velocidade},
        {QStringLiteral("VB"), &LaneRun::velParc1},
        {QStringLiteral("VC"), &LaneRun::velParc2},
        {QStringLiteral("F"), &LaneRun::total},
        {QStringLiteral("status"), &LaneRun::status},
        {QStringLiteral("pos"), &LaneRun::posicao},
    };
    return fields.value(base, nullptr);
}

}  // namespace

double totalDoTexto(const QString &text)
{
    const QString t = text.trimmed();
    // Without a colon the text is plain seconds. With a colon, the part before it is whole
    // minutes: "1:02,345" gives 60 + 2.345 = 62.345.
    const int colon = t.indexOf(QLatin1Char(':'));
    bool ok = false;
    if (colon < 0) {
        const double v = fmt::readDecimal(t, &ok);
        // Any unreadable part gives 0, the value for no time, as with "", "--" or "DQ".
        return ok ? v : 0;
    }
    const int minutes = t.left(colon).toInt(&ok);
    if (!ok)
        return 0;
    const double rest = fmt::readDecimal(t.mid(colon + 1), &ok);
    return ok ? minutes * 60 + rest : 0;
}

namespace {

// Only the fields the outcome rule reads are copied: whether a car is there, the status text, the
// disqualification and the total in seconds.
outcome::Lane resultado(const LaneRun &run)
{
    outcome::Lane l;
    l.carro = run.hasCar();
    l.status = run.status;
    l.desclassificado = run.desclassificado;
    l.total = totalDoTexto(run.total);
    return l;
}

}  // namespace

void RaceBoard::decideVencedor()
{
    LaneRun &a = m_race.lanes[0];
    LaneRun &b = m_race.lanes[1];
    const outcome::Lane la = resultado(a);
    const outcome::Lane lb = resultado(b);
    QChar v = outcome::vencedor(la, lb);
    // Between two clean runs the station's word counts: only it knows the
    // dial-in delays of a handicap pair, which the hub does not carry.
    if (la.limpa() && lb.limpa() && a.ganhaEstacao != b.ganhaEstacao)
        v = a.ganhaEstacao ? QLatin1Char('A') : QLatin1Char('B');
    // Both flags come from one letter, so at most one lane is marked; any other result clears
    // both.
    a.vencedor = v == QLatin1Char('A');
    b.vencedor = v == QLatin1Char('B');
}

RaceBoard::Change RaceBoard::apply(const HubItem &item)
{
    const QString &key = item.key;
    const QString &value = item.value;
    static const QHash<QString, QString RaceSnapshot::*> raceFields = {
        {QStringLiteral("campeonato"), &RaceSnapshot::campeonato},
        {QStringLiteral("evento"), &RaceSnapshot::evento},
        {QStringLiteral("local"), &RaceSnapshot::local},
    };
    // Race-wide keys are looked up first. A match stores the value as it came and reports a race
    // change.
    if (QString RaceSnapshot::*field = raceFields.value(key, nullptr)) {
        m_race.*field = value;
        return Change::Race;
    }
    if (key == QLatin1String("Nova")) {
        // A new start empties the lanes; the categories stay, as on the station.
        m_race.ladoPista = value;
        m_race.fase.clear();
        // Only the category survives; every other lane value and flag is reset, the winner flags
        // included.
        for (LaneRun &lane : m_race.lanes) {
            const QString categoria = lane.categoria;
            lane = LaneRun();
            lane.categoria = categoria;
        }
        return Change::Race;
    }
    if (key == QLatin1String("salvou")) {
        m_race.ladoPista = value;
        return Change::Saved;
    }
    // The sender's status changes nothing in the snapshot; only its Change kind is reported.
    if (key == QLatin1String("EnviaWhats"))
        return Change::SenderStatus;
    if (key == QLatin1String("Alinhar") || key == QLatin1String("Largada") || key == QLatin1String("Stop") ||
        key == QLatin1String("Pista_Fechada")) {
        m_race.fase = key;
        if (key == QLatin1String("Largada")) {
            // A re-run without "Nova Largada": the pair starts over, and what
            // the last attempt settled must not carry into this one.
            // The station puts its fields back to zero at the start too.
            for (LaneRun &lane : m_race.lanes) {
                // The identity fields, such as driver, car, category and heat, stay, so the pair
                // on the lanes is kept across the re-run.
                lane.ganhaEstacao = lane.vencedor = lane.desclassificado = false;
                for (QString LaneRun::*f : {&LaneRun::reacao, &LaneRun::t60, &LaneRun::t50, &LaneRun::t100,
                                            &LaneRun::pista, &LaneRun::velocidade, &LaneRun::velParc1,
                                            &LaneRun::velParc2, &LaneRun::total, &LaneRun::status,
                                            &LaneRun::posicao})
                    (lane.*f).clear();
            }
        }
        return Change::Race;
    }

    // A lane key needs at least one character before its lane letter; an empty key or a bare "A"
    // is unknown.
    if (key.size() < 2)
        return Change::Unknown;
    // The last character names the lane: "VB" is lane B's velocidade, while "VBA" is lane A's
    // velParc1.
    const QChar letter = key.back();
    if (letter != QLatin1Char('A') && letter != QLatin1Char('B'))
        return Change::Unknown;
    LaneRun &lane = m_race.lanes[letter == QLatin1Char('A') ? 0 : 1];
    const QString base = key.left(key.size() - 1);
    // The value is ignored and the flag is only ever set here; only "Nova" or "Largada" clears it.
    if (base == QLatin1String("Desclass")) {
        lane.desclassificado = true;
        decideVencedor();
        return Change::Lane;
    }
    if (base == QLatin1String("Ganha")) {
        // One winner per run: a second word names the other lane instead.
        m_race.lanes[0].ganhaEstacao = m_race.lanes[1].ganhaEstacao = false;
        lane.ganhaEstacao = true;
        decideVencedor();
        return Change::Lane;
    }
    if (QString LaneRun::*field = laneField(base)) {
        lane.*field = value;
        // Every lane value can change the outcome, so the winner is recomputed after each one,
        // even for fields the rule does not read.
        decideVencedor();
        return Change::Lane;
    }
    return Change::Unknown;
}
