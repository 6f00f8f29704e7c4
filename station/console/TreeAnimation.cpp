/*
 * Runs a timer-driven lamp sequence on a LiveDisplay. start() resets the step count and starts the
 * timer, and each timeout advances one step: amber lamps 1 to 3 light in turn on both lanes, then
 * green, then everything goes dark. Green is held longer and announced through greenLit, and the
 * tick after it ends the sequence and stops the timer.
 */
#include "TreeAnimation.h"

#include "LiveDisplay.h"

TreeAnimation::TreeAnimation(LiveDisplay *display, QObject *parent) : QObject(parent), m_display(display)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &TreeAnimation::Timer1Timer);
}

void TreeAnimation::start()
{
    // The step and the interval are both reset, since steps 4 and later change the interval.
    m_step = 0;
    m_timer.setInterval(kStepMs);
    m_timer.start();
}

void TreeAnimation::Timer1Timer()
{
    ++m_step;
    // Lamp names: spAA1..spAA3 / spAB1..spAB3 (amber), spVEA / spVEB (green).
    auto set = [this](const QString &base, const QString &suffix, const QString &colour) {
        // Each call sets the lamp for both lanes: base "spA" with suffix "2" gives spAA2 and
        // spAB2, and an empty suffix with "spVE" gives spVEA and spVEB.
        for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')})
            m_display->setLamp(base + lane + suffix, colour);
    };
    switch (m_step) {
    case 1:
        set(QStringLiteral("spA"), QStringLiteral("1"), LiveDisplay::yellow);
        break;
    case 2:
        set(QStringLiteral("spA"), QStringLiteral("1"), LiveDisplay::dark);
        set(QStringLiteral("spA"), QStringLiteral("2"), LiveDisplay::yellow);
        m_timer.setInterval(kStepMs);
        break;
    case 3:
        set(QStringLiteral("spA"), QStringLiteral("2"), LiveDisplay::dark);
        set(QStringLiteral("spA"), QStringLiteral("3"), LiveDisplay::yellow);
        m_timer.setInterval(kStepMs);
        break;
    case 4:
        set(QStringLiteral("spA"), QStringLiteral("3"), LiveDisplay::dark);
        set(QStringLiteral("spVE"), QString(), LiveDisplay::lime);
        m_timer.setInterval(kGreenMs);
        emit greenLit();
        break;
    // Step 5 and any later tick turn every lamp dark and stop the timer.
    default:
        for (int i = 1; i <= 3; ++i)
            set(QStringLiteral("spA"), QString::number(i), LiveDisplay::dark);
        set(QStringLiteral("spVE"), QString(), LiveDisplay::dark);
        m_timer.stop();
        m_timer.setInterval(450);
        break;
    }
}
