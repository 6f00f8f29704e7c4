/*
 * Builds the texts the station sends to its hub. Every builder goes through message(), which joins
 * key, ':' and value and ends the text with '@'. Per-lane keys come from laneKey appending the
 * lane letter. carSequence lists one confirmed car's messages in sending order, according to the
 * look-up mode.
 */
#include "HubMessages.h"

#include "Formats.h"

namespace hub {

QString message(const QString &key, const QString &value)
{
    QString v = value;
    // Example: message("pilA", "Jo@o") gives "pilA:Joo@". Only the value is cleaned; the key is
    // used as given.
    v.remove(QLatin1Char('@'));
    return key + QLatin1Char(':') + v + QLatin1Char('@');
}

QString laneKey(const QString &base, QChar lane) { return base + lane; }

// A shorter text comes back whole; "Pro Stock Turbo" becomes "Pro Stock".
QString categoryText(const QString &txtPainel) { return txtPainel.left(9); }

QStringList greeting(const QString &campeonato, const QString &evento, const QString &local)
{
    return {message(QStringLiteral("campeonato"), campeonato),
            message(QStringLiteral("evento"), evento), message(QStringLiteral("local"), local)};
}

QString nova(const QString &ladoPista) { return message(QStringLiteral("Nova"), ladoPista); }

QString category(QChar lane, const QString &txtPainel)
{
    return message(laneKey(QStringLiteral("cat"), lane), categoryText(txtPainel));
}

QString phone(QChar lane, const QString &celular)
{
    return message(laneKey(QStringLiteral("celular"), lane), fmt::soDigitos(celular));
}

QString heat(QChar lane, const QString &bateria)
{
    return message(laneKey(QStringLiteral("Bat"), lane), bateria);
}

QString jumpStart(QChar lane) { return message(laneKey(QStringLiteral("status"), lane), QStringLiteral("Queimou")); }

QString valid(QChar lane) { return message(laneKey(QStringLiteral("status"), lane), QStringLiteral("Valido")); }

QString disqualified(QChar lane) { return message(laneKey(QStringLiteral("Desclass"), lane), QStringLiteral("s")); }

QString position(QChar lane, const QString &lblPos)
{
    return message(laneKey(QStringLiteral("pos"), lane), lblPos);
}

QString saved(const QString &ladoPista) { return message(QStringLiteral("salvou"), ladoPista); }

// These are written as fixed texts rather than built through message(). If either total is NaN,
// both comparisons fail and no winner is named, as with equal totals.
QString winner(double tfinalA, double tfinalB)
{
    if (tfinalA < tfinalB)
        return QStringLiteral("GanhaA:s@");
    if (tfinalB < tfinalA)
        return QStringLiteral("GanhaB:s@");
    return QString();
}

QString value(const QString &field, QChar lane, const QString &shown)
{
    return message(laneKey(field, lane), shown);
}

QStringList carSequence(LookupMode mode, QChar lane, const CarInfo &car)
{
    // Training sends only the heat. Otherwise lane A, or any lane in random mode, gets eight
    // messages, with the category both first and after posAnt. Lane B in normal mode gets seven,
    // with the category only once, after posAnt.
    if (mode == LookupMode::Training)
        return {heat(lane, car.bateria)};

    const bool laneA = lane == QLatin1Char('A');
    QStringList out;
    // Lane B in normal mode keeps the category it already announced when the
    // category was chosen; lane A and the random mode reload it with the car.
    if (mode == LookupMode::RandomCategory || laneA)
        out << category(lane, car.txtPainel);
    out << message(laneKey(QStringLiteral("num_piloto"), lane), car.placa)
        << message(laneKey(QStringLiteral("pil"), lane), car.piloto)
        << message(laneKey(QStringLiteral("car"), lane), car.veiculo)
        << message(laneKey(QStringLiteral("posAnt"), lane), car.posicao)
        << category(lane, car.txtPainel) << phone(lane, car.celular);
    // Every look-up proposes the car's heat, so every lane announces it.
    out << heat(lane, car.bateria);
    return out;
}

}  // namespace hub
