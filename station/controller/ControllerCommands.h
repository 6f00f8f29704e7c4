#pragma once
// Every text the station writes to the timing controller, built in one place.
// A lane is 'A' (left) or 'B' (right).

#include <QList>
#include <QString>
#include <QStringList>

struct Command {
    QString text;
    int gapAfterMs = 0;  // the least time before the next command may go out
    bool operator==(const Command &o) const { return text == o.text && gapAfterMs == o.gapAfterMs; }
};

namespace cmd {

constexpr int kCheckGapMs = 40;      // between the scoreboard texts of the check sequence
constexpr int kLaneEntryGapMs = 20;  // between the scoreboard texts of the lane entry

QString reler();
QString check();
QString alinhar();
QString start();
QString stop();
QString fechaPista();
QString startAuto();
QString startManual();
// rgAutoStart item: 0 "SIM" -> "START-AUTO@", 1 "NAO" -> "START-MANUAL@".
QString autoStartChoice(int item);
// TREE_MODE 0 Pro, 1 Drag, 2 Handicap, 3 Outlaw ("treelista@"); empty for others.
QString treeMode(int mode);
QString tmpDial(QChar lane, int milliseconds);
QString tmrLamp(int milliseconds);
// rgBrilhoPlacar item: 0 "100%", 1 "30%", 2 "10%"; empty for others.
QString brilho(int item);
QString placar(bool showTimes);

// Scoreboard lines: "XA"/"XB" time, "YA"/"YB" speed, "KA"/"KB" category text
// (its first 4 characters), "ZA "/"ZB " car number. The key with nothing but
// "@" clears the line.
QString timeLine(QChar lane, const QString &text);
QString speedLine(QChar lane, const QString &text);
QString categoryText(QChar lane, const QString &txtPainel);
QString carNumber(QChar lane, const QString &placa);
QString walkOver(QChar lane);  // "XAW.O.    .@"

// The answer to the controller's "Alinhar" notice: seven characters, no "@".
QString largadaAnswer();
QStringList pistaFechadaOn();
QStringList pistaFechadaOff();

// The scoreboard texts written before "alinhar@" with the older controller:
// car number, category text and car number again for each lane, 40 ms apart,
// no pause after the last.
QList<Command> checkSequence(const QString &placaA, const QString &txtPainelA,
                             const QString &placaB, const QString &txtPainelB);

// The handicap part of the check: dial-in delays from the two cars' best
// track times, and the commands to write.
struct Handicap {
    int dialA = 0;
    int dialB = 0;
    QStringList commands;
};
Handicap handicap(bool dialAuto, double melhorPistaA, double melhorPistaB);

}  // namespace cmd
