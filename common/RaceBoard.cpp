#include "RaceBoard.h"

#include <QHash>

namespace {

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

RaceBoard::Change RaceBoard::apply(const HubItem &item)
{
    const QString &key = item.key;
    const QString &value = item.value;
    static const QHash<QString, QString RaceSnapshot::*> raceFields = {
        {QStringLiteral("campeonato"), &RaceSnapshot::campeonato},
        {QStringLiteral("evento"), &RaceSnapshot::evento},
        {QStringLiteral("local"), &RaceSnapshot::local},
    };
    if (QString RaceSnapshot::*field = raceFields.value(key, nullptr)) {
        m_race.*field = value;
        return Change::Race;
    }
    if (key == QLatin1String("Nova")) {
        // A new start empties the lanes; the categories stay, as on the station.
        m_race.ladoPista = value;
        m_race.fase.clear();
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
    if (key == QLatin1String("EnviaWhats"))
        return Change::SenderStatus;
    if (key == QLatin1String("Alinhar") || key == QLatin1String("Largada") || key == QLatin1String("Stop") ||
        key == QLatin1String("Pista_Fechada")) {
        m_race.fase = key;
        return Change::Race;
    }

    if (key.size() < 2)
        return Change::Unknown;
    const QChar letter = key.back();
    if (letter != QLatin1Char('A') && letter != QLatin1Char('B'))
        return Change::Unknown;
    LaneRun &lane = m_race.lanes[letter == QLatin1Char('A') ? 0 : 1];
    const QString base = key.left(key.size() - 1);
    if (base == QLatin1String("Desclass")) {
        lane.desclassificado = true;
        return Change::Lane;
    }
    if (base == QLatin1String("Ganha")) {
        lane.vencedor = true;
        return Change::Lane;
    }
    if (QString LaneRun::*field = laneField(base)) {
        lane.*field = value;
        return Change::Lane;
    }
    return Change::Unknown;
}
