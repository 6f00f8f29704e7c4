/*
 * Builds every command string the station sends to the controller. Most commands end in '@', and
 * keyed joins key, lane and text, so timeLine('A', "10.285") gives "XA10.285@". The item and mode
 * lookups return an empty QString for any value outside their cases. checkSequence returns six
 * queued commands, each lane's car number, category text and car number again, spaced 40 ms apart
 * with no gap after the last. handicap works out the dial-in delays and lists the commands to
 * send.
 */
#include "ControllerCommands.h"

#include "Formats.h"

#include <cmath>

namespace cmd {

namespace {
QString keyed(const char *key, QChar lane, const QString &text)
{
    return QLatin1String(key) + lane + text + QLatin1Char('@');
}
}  // namespace

QString reler() { return QStringLiteral("reler@"); }
QString check() { return QStringLiteral("check@"); }
QString alinhar() { return QStringLiteral("alinhar@"); }
QString start() { return QStringLiteral("start@"); }
QString stop() { return QStringLiteral("stop@"); }
QString fechaPista() { return QStringLiteral("fechapista@"); }
QString startAuto() { return QStringLiteral("START-AUTO@"); }
QString startManual() { return QStringLiteral("START-MANUAL@"); }

QString autoStartChoice(int item)
{
    if (item == 0)
        return startAuto();
    if (item == 1)
        return startManual();
    return QString();
}

QString treeMode(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("treepro@");
    case 1: return QStringLiteral("treedrag@");
    case 2: return QStringLiteral("treehandicap@");
    case 3: return QStringLiteral("treelista@");
    default: return QString();
    }
}

QString tmpDial(QChar lane, int milliseconds)
{
    return keyed("tmpDial", lane, QString::number(milliseconds));
}

// For example, 500 ms gives "tmrlamp500@".
QString tmrLamp(int milliseconds) { return QStringLiteral("tmrlamp%1@").arg(milliseconds); }

QString brilho(int item)
{
    switch (item) {
    case 0: return QStringLiteral("XW5@");
    case 1: return QStringLiteral("XW2@");
    case 2: return QStringLiteral("XW1@");
    default: return QString();
    }
}

QString placar(bool showTimes)
{
    return showTimes ? QStringLiteral("PLACAR-ON@") : QStringLiteral("PLACAR-OFF@");
}

QString timeLine(QChar lane, const QString &text) { return keyed("X", lane, text); }
QString speedLine(QChar lane, const QString &text) { return keyed("Y", lane, text); }
// Only the first four characters are sent, so "TURBO" on lane A gives "KATURB@".
QString categoryText(QChar lane, const QString &txtPainel) { return keyed("K", lane, txtPainel.left(4)); }
QString carNumber(QChar lane, const QString &placa)
{
    // Unlike the keyed lines, a space follows the lane letter here, so lane A with number 127
    // gives "ZA 127@".
    return QLatin1Char('Z') + lane + QLatin1Char(' ') + placa + QLatin1Char('@');
}
QString walkOver(QChar lane) { return timeLine(lane, QStringLiteral("W.O.    .")); }

QString largadaAnswer() { return QStringLiteral("Largada"); }

QStringList pistaFechadaOn() { return {QStringLiteral("XAPISTA@"), QStringLiteral("XBFECHADA@")}; }
QStringList pistaFechadaOff()
{
    return {QStringLiteral("XA@"), QStringLiteral("XB@"), QStringLiteral("YAKIV@"),
            QStringLiteral("YBMOREV@")};
}

QList<Command> checkSequence(const QString &placaA, const QString &txtPainelA,
                             const QString &placaB, const QString &txtPainelB)
{
    const QChar a = QLatin1Char('A');
    const QChar b = QLatin1Char('B');
    return {
        {carNumber(a, placaA), kCheckGapMs},
        {categoryText(a, txtPainelA), kCheckGapMs},
        {carNumber(a, placaA), kCheckGapMs},
        {carNumber(b, placaB), kCheckGapMs},
        {categoryText(b, txtPainelB), kCheckGapMs},
        {carNumber(b, placaB), 0},
    };
}

Handicap handicap(bool dialAuto, double melhorPistaA, double melhorPistaB)
{
    Handicap h;
    // Both best times must be above 1 second and dialAuto must be set. Equal times leave both
    // dials at 0. For example, A 10.877 and B 10.412 give a difference of 0.465 s, so dialA is 465
    // and the commands are "treehandicap@" then "tmpDialA465@".
    if (dialAuto && melhorPistaA > 1 && melhorPistaB > 1) {
        // The slower car's lane gets the difference as its delay; halves go
        // to even, as the original's Round did.
        if (melhorPistaA > melhorPistaB)
            h.dialA = fmt::wholeNumber((melhorPistaA - melhorPistaB) * 1000);
        else if (melhorPistaB > melhorPistaA)
            h.dialB = fmt::wholeNumber((melhorPistaB - melhorPistaA) * 1000);
    }
    // The handicap tree mode is always written first, even when neither lane gets a delay.
    h.commands << treeMode(2);
    if (h.dialA > 0)
        h.commands << tmpDial(QLatin1Char('A'), h.dialA);
    if (h.dialB > 0)
        h.commands << tmpDial(QLatin1Char('B'), h.dialB);
    return h;
}

}  // namespace cmd
