#include "LiveDisplay.h"

#include <utility>

namespace {
const char *const kTimeFields[] = {"lblRA", "lblPA", "lbl50A", "lbl100A", "lblFA", "lblPistaA",
                                   "lblRB", "lblPB", "lbl50B", "lbl100B", "lblFB", "lblPistaB"};
const char *const kSpeedFields[] = {"lblVA", "lblVB"};
const char *const kPartialSpeedFields[] = {"lblVBA", "lblVCA", "lblVBB", "lblVCB"};

// Looks before writing: the table starts shared with the resting one, and a
// write would copy it whole for a value that did not change.
bool store(QHash<QString, QString> &table, const QString &key, const QString &value)
{
    const auto seen = table.constFind(key);
    if (seen != table.constEnd() ? *seen == value : value.isEmpty()) {
        if (seen == table.constEnd())
            table.insert(key, value);
        return false;
    }
    table.insert(key, value);
    return true;
}

}  // namespace

// The resting texts and lamps, built once and shared by every display (a
// fuzzing run makes millions of them).
static const std::pair<QHash<QString, QString>, QHash<QString, QString>> &resting()
{
    static const std::pair<QHash<QString, QString>, QHash<QString, QString>> both = [] {
        QHash<QString, QString> texts;
        QHash<QString, QString> lamps;
        const QString silver = LiveDisplay::silver;
        const QString dark = LiveDisplay::dark;
        for (const char *name : kTimeFields)
            texts.insert(QLatin1String(name), QStringLiteral("00.000"));
        for (const char *name : kSpeedFields)
            texts.insert(QLatin1String(name), QStringLiteral("000.0"));
        for (const char *name : kPartialSpeedFields)
            texts.insert(QLatin1String(name), QStringLiteral("000"));
        texts.insert(QStringLiteral("lblStatusA"), QStringLiteral("Status A"));
        texts.insert(QStringLiteral("lblStatusB"), QStringLiteral("Status B"));
        texts.insert(QStringLiteral("lblTreeMode"), QStringLiteral("PRO"));

        for (const char *name : {"spPSA1", "spPSA2", "spEAA1", "spEAA2", "spPSB1", "spPSB2", "spEBA1",
                                 "spEBA2", "spE_AC", "spE_AD", "spE_AE", "spE_AF", "spE_AG", "spE_AI",
                                 "spE_AJ", "spE_BC", "spE_BD", "spE_BE", "spE_BF", "spE_BG", "spE_BI",
                                 "spE_BJ"})
            lamps.insert(QLatin1String(name), silver);
        for (const char *name : {"spAA1", "spAA2", "spAA3", "spAB1", "spAB2", "spAB3", "spVEA", "spVEB",
                                 "spQA", "spQB", "spAzul"})
            lamps.insert(QLatin1String(name), dark);
        return std::make_pair(texts, lamps);
    }();
    return both;
}

LiveDisplay::LiveDisplay(QObject *parent)
    : QObject(parent), m_texts(resting().first), m_lamps(resting().second)
{
}

void LiveDisplay::setText(const QString &control, const QString &text)
{
    // Hub messages and monitors follow each value even when the text repeats,
    // but the widgets only need to hear about real changes.
    if (store(m_texts, control, text))
        emit textChanged(control, text);
}

void LiveDisplay::setLamp(const QString &shape, const QString &colour)
{
    if (store(m_lamps, shape, colour))
        emit lampChanged(shape, colour);
}

void LiveDisplay::resetRunTexts(bool withPartialSpeeds)
{
    for (const char *name : kTimeFields)
        setText(QLatin1String(name), QStringLiteral("00.000"));
    for (const char *name : kSpeedFields)
        setText(QLatin1String(name), QStringLiteral("000"));
    if (withPartialSpeeds)
        for (const char *name : kPartialSpeedFields)
            setText(QLatin1String(name), QStringLiteral("000"));
    setText(QStringLiteral("lblStatusA"), QString());
    setText(QStringLiteral("lblStatusB"), QString());
}
