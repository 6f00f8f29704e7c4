#pragma once
// Number and text forms shared by the screen, the wire, the tickets and the
// reports. None of them depends on the machine's locale: the race office
// expects the Brazilian decimal comma on screen and the point on the wire,
// whatever the operating system is set to.

#include <QDate>
#include <QString>

namespace fmt {

// The value of one hexadecimal digit of either case; -1 for any other byte.
// The escapes of the run journal and of the web posts' fields read through it.
constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Rounds half away from zero, as the office's paper forms always did.
double roundTo(double value, int decimals);

// A controller may send any digits ("FA19999999999999999"). A value no
// field can show (not finite, or a billion or more) is shown as kForaDeAlcance
// in every form instead of overflowing a conversion.
inline const QString kForaDeAlcance = QStringLiteral("--");
constexpr double kMaiorValor = 1e9;

QString pointForm(double seconds);        // 12.346
QString commaForm(double seconds);        // 12,346
QString speedForm(double kmh);            // 12,3
QString liveMinutesForm(double seconds);  // 59,999 / 1:2,345
QString printedMinutesForm(double seconds);  // 09.870 / 1:05.123

// Display masks of the grids and fields: "####0.000", "##0.0", "#0.000".
QString timeMask(double seconds);
QString speedMask(double kmh);
QString dialMask(double seconds);

QString dateForm(const QDate &date);  // dd/MM/yyyy
QDate parseDate(const QString &text); // invalid QDate when the text is not a date

// A whole number from a measured value, halves to even, held within what an
// int holds (NaN gives 0).
int wholeNumber(double value);

QString soDigitos(const QString &text);
QString trocaSeparador(const QString &text);

// Reads a controller value ("12.345", "0.5", "12"): digits with an optional
// decimal point or comma. Anything else leaves ok false and returns 0.
double readDecimal(const QString &text, bool *ok = nullptr);

}  // namespace fmt
