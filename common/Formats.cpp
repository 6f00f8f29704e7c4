/*
 * Builds locale-independent text for times, speeds and dates. Every time and speed form goes
 * through fixed(), which first replaces out-of-range values with kForaDeAlcance, then rounds with
 * roundTo() and sets the decimal separator. readDecimal() reads controller text back into a
 * number, and wholeNumber() clamps a rounded value into the int range.
 */
#include "Formats.h"

#include <cmath>
#include <limits>

namespace fmt {

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The nudge keeps values such as 1.0005, whose binary form lies a hair
    // below the tie, rounding the way the printed digits suggest.
    const double scaled = value * scale;
    // A product that lies just below a tie by less than 1e-9 is lifted onto or past it, so
    // std::round, which takes halves away from zero, rounds it outward. The negative nudge does
    // the same for negative values.
    const double nudged = scaled + (scaled >= 0 ? 1e-9 : -1e-9);
    return std::round(nudged) / scale;
}

static bool foraDeAlcance(double value) { return !std::isfinite(value) || std::abs(value) >= kMaiorValor; }

static QString fixed(double value, int decimals, QChar separator)
{
    if (foraDeAlcance(value))
        return kForaDeAlcance;
    QString text = QString::number(roundTo(value, decimals), 'f', decimals);
    // A small negative such as -0.0001 rounds to zero but can keep its sign in QString::number,
    // giving "-0.000"; dropping the sign shows it as "0.000". Only the 3- and 1-decimal forms used
    // here are checked.
    if (text == QLatin1String("-0.000") || text == QLatin1String("-0.0"))
        text.remove(0, 1);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString pointForm(double seconds) { return fixed(seconds, 3, QLatin1Char('.')); }
QString commaForm(double seconds) { return fixed(seconds, 3, QLatin1Char(',')); }
QString speedForm(double kmh) { return fixed(kmh, 1, QLatin1Char(',')); }

QString liveMinutesForm(double seconds)
{
    if (foraDeAlcance(seconds))
        return kForaDeAlcance;
    if (seconds < 60.0)
        return commaForm(seconds);
    // 62.345 gives 1 minute with 2.345 left, shown as "1:2,345"; the seconds are not padded in
    // this form.
    const int minutes = int(seconds / 60.0);
    return QString::number(minutes) + QLatin1Char(':') + commaForm(seconds - 60.0 * minutes);
}

QString printedMinutesForm(double seconds)
{
    if (foraDeAlcance(seconds))
        return kForaDeAlcance;
    const int minutes = int(std::trunc(seconds / 60.0));
    const double rest = seconds - 60.0 * minutes;
    QString restText = fixed(rest, 3, QLatin1Char('.'));
    // The seconds are padded to two digits before the point: 9.87 gives "09.870" and 65.123 gives
    // "1:05.123".
    if (restText.indexOf(QLatin1Char('.')) < 2)
        restText.prepend(QLatin1Char('0'));
    if (minutes < 1)
        return restText;
    return QString::number(minutes) + QLatin1Char(':') + restText;
}

int wholeNumber(double value)
{
    // NaN has no integer value, so it maps to 0 before any conversion.
    if (std::isnan(value))
        return 0;
    // nearbyint follows the current rounding mode, nearest-even by default, so 2.5 gives 2 and 3.5
    // gives 4. The clamps below keep the int cast defined for infinities and huge values.
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

QString timeMask(double seconds) { return commaForm(seconds); }
QString speedMask(double kmh) { return speedForm(kmh); }
QString dialMask(double seconds) { return commaForm(seconds); }

QString dateForm(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Keeps ASCII digits only and drops every other character: "(12) 345-678" gives "12345678".
QString soDigitos(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// Points and commas are swapped in a single pass, so "1.234,5" becomes "1,234.5". Replacing one
// and then the other would merge them.
QString trocaSeparador(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return out;
}

double readDecimal(const QString &text, bool *ok)
{
    // Empty text fails at once. The loop then accepts ASCII digits and at most one separator, so
    // "12,5" passes while "1.2.3", "-1" and "1e3" fail.
    bool good = !text.isEmpty();
    bool seenSeparator = false;
    bool seenDigit = false;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenSeparator) {
            seenSeparator = true;
        } else {
            good = false;
            break;
        }
    }
    // A lone separator such as "." has no digit and fails here.
    good = good && seenDigit;
    double value = 0.0;
    if (good) {
        QString normal = text;
        normal.replace(QLatin1Char(','), QLatin1Char('.'));
        value = normal.toDouble(&good);
        if (!good)
            value = 0.0;
    }
    if (ok)
        *ok = good;
    return value;
}

}  // namespace fmt
