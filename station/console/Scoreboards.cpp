/*
 * Drives what the station shows besides the controller's own output. Two single-shot timers,
 * started per lane by the protocol's startTotalPlacarTimer signal, send that lane's total field
 * back to the controller three seconds later. It creates the walk-over countdown, which sends its
 * texts through the same link. The organizer's OP_MONITOR setting picks which monitor window the
 * Mini-Placar button opens. Each monitorUpdate cause, the tree's green light and each save then
 * feed the open windows, with m_aberto1/2 and the per-lane jump flags shared across these slots.
 */
#include "Scoreboards.h"

#include "ConsoleToolbar.h"
#include "ControllerCommands.h"
#include "ControllerLink.h"
#include "ErrorHook.h"
#include "MonitorDigits.h"
#include "NamedQuery.h"
#include "RunOutcome.h"
#include "TDM.h"
#include "TfrmMonitor1.h"
#include "TfrmMonitor2.h"
#include "TreeAnimation.h"
#include "WalkOverCountdown.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Builds a display field name from a prefix and the lane letter, e.g. "lblF" and 'A' give "lblFA".
QString campo(const char *name, QChar lane) { return QLatin1String(name) + lane; }

}  // namespace

Scoreboards::Scoreboards(ControllerLink *link, TDM *dm, ConsoleToolbar *bar, TreeAnimation *tree, QLabel *panel0,
                         QLabel *panel3, QWidget *window)
    : QObject(window), m_link(link), m_dm(dm), m_panel3(panel3), m_window(window)
{
    setObjectName(QStringLiteral("placares"));
    auto timer = [this](const char *name) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setSingleShot(true);
        t->setInterval(kTotalMs);
        return t;
    };
    tmrTotalPlacarA = timer("tmrTotalPlacarA");
    tmrTotalPlacarB = timer("tmrTotalPlacarB");
    connect(tmrTotalPlacarA, &QTimer::timeout, this, &Scoreboards::tmrTotalPlacarATimer);
    connect(tmrTotalPlacarB, &QTimer::timeout, this, &Scoreboards::tmrTotalPlacarBTimer);

    m_contagem = new WalkOverCountdown(bar->pnlContagem, panel0, [link](const QString &t) { link->send(t); }, this);

    ControllerProtocol &p = link->protocol();
    connect(&p, &ControllerProtocol::startTotalPlacarTimer, this, &Scoreboards::iniciaTotal);
    connect(&p, &ControllerProtocol::monitorUpdate, this, &Scoreboards::atualizaMonitores);
    connect(tree, &TreeAnimation::greenLit, this, &Scoreboards::verdeAceso);
}

TfrmMonitor1 *Scoreboards::monitor1() const { return m_monitor1; }
TfrmMonitor2 *Scoreboards::monitor2() const { return m_monitor2; }

ControllerPanel Scoreboards::painel()
{
    ControllerPanel c;
    c.queue = &m_link->queue();
    c.protocol = &m_link->protocol();
    c.panel3 = m_panel3;
    c.choices = &m_escolhas;
    return c;
}

// QTimer::start on a running timer restarts it, so a second signal for the same lane delays the
// total by another full interval.
void Scoreboards::iniciaTotal(QChar lane) { (lane == QLatin1Char('B') ? tmrTotalPlacarB : tmrTotalPlacarA)->start(); }

void Scoreboards::tmrTotalPlacarATimer() { totalNoPlacar(QLatin1Char('A')); }
void Scoreboards::tmrTotalPlacarBTimer() { totalNoPlacar(QLatin1Char('B')); }

void Scoreboards::totalNoPlacar(QChar lane)
{
    (lane == QLatin1Char('B') ? tmrTotalPlacarB : tmrTotalPlacarA)->stop();
    // The total is read from the display when the timer fires, not when it was started.
    m_link->send(cmd::timeLine(lane, m_link->protocol().display().text(campo("lblF", lane))));
}

void Scoreboards::btnMiniPlacarClick()
{
    const int opcao = m_dm->qryOrganizador->integer(QStringLiteral("OP_MONITOR"));
    if (opcao == 1) {
        // Option 1 allows one open window: while it is open a click does nothing.
        if (m_aberto1)
            return;
        // A closed window is only hidden; its successor takes its place.
        if (m_monitor1)
            m_monitor1->deleteLater();
        m_monitor1 = new TfrmMonitor1(m_window);
        // Each lambda compares against the window it was made for, so a closing window that has
        // since been replaced leaves the newer window's flag alone.
        connect(m_monitor1, &TfrmMonitor1::fechou, this, [this, w = m_monitor1.data()] {
            if (w == m_monitor1)
                m_aberto1 = false;
        });
        m_aberto1 = true;
        mostraNoTelao(m_monitor1);
    } else if (opcao == 2) {
        // An earlier window stays on screen, no longer fed: only the newest is.
        if (m_monitor2 && !m_aberto2)
            m_monitor2->deleteLater();
        m_monitor2 = new TfrmMonitor2(m_window);
        connect(m_monitor2, &TfrmMonitor2::fechou, this, [this, w = m_monitor2.data()] {
            if (w == m_monitor2)
                m_aberto2 = false;
        });
        m_aberto2 = true;
        // A failure loading the reaction list is reported and the window is still shown.
        try {
            m_monitor2->abreReacao(m_dm->codEvento());
        } catch (...) {
            errorhook::report(errorhook::describeCurrentException());
        }
        mostraNoTelao(m_monitor2);
    }
}

// The monitors face the public: on a second screen when there is one, full
// screen there; otherwise a normal window the operator can drag away.
void Scoreboards::mostraNoTelao(QWidget *monitor)
{
    QScreen *console = m_window->screen();
    QScreen *telao = nullptr;
    // The first screen other than the console's becomes the public screen.
    for (QScreen *s : QGuiApplication::screens())
        if (s != console) {
            telao = s;
            break;
        }
    if (telao) {
        monitor->setGeometry(telao->geometry());
        monitor->showFullScreen();
        return;
    }
    const QRect livre = console ? console->availableGeometry() : QRect();
    if (livre.isValid())
        monitor->resize(monitor->size().boundedTo(livre.size()));
    monitor->show();
}

void Scoreboards::verdeAceso()
{
    // The first monitor's stopwatch starts with the station's green light, not with a controller
    // message.
    if (m_aberto1 && m_monitor1)
        m_monitor1->btnStartClick();
}

void Scoreboards::atualizaMonitores(const QString &cause)
{
    // The public must see a jump start: the times the controller still sends
    // for that lane would replace the word within a second.
    if (cause == QLatin1String("Largada"))
        m_queimouA = m_queimouB = false;
    else if (cause == QLatin1String("QA"))
        m_queimouA = true;
    else if (cause == QLatin1String("QB"))
        m_queimouB = true;
    // The jump flags above are kept even when no monitor is open, so a window opened mid-run still
    // hides that lane's later times.
    TfrmMonitor1 *m1 = m_aberto1 ? m_monitor1.data() : nullptr;
    TfrmMonitor2 *m2 = m_aberto2 ? m_monitor2.data() : nullptr;
    if (!m1 && !m2)
        return;
    const LiveDisplay &shown = m_link->protocol().display();
    if (cause == QLatin1String("Largada")) {
        if (m2)
            for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
                m2->tempo(l)->setValue(QStringLiteral("0.000"));
                m2->vel(l)->setValue(QStringLiteral("000"));
            }
        return;
    }
    if (cause == QLatin1String("fim")) {
        // The stopwatch started with the station's picture of the green,
        // later than the real start: at the end it shows the moment the
        // last car crossed (its total, plus its handicap delay).
        if (m1) {
            double ultimo = 0;
            // A lane counts only if it did not jump and its total lies in [1.0, kTotalQueimou).
            // Example: A 8.5 s with 500 ms dial gives 9.0, B 9.2 with none gives 9.2, so the
            // stopwatch stops at 9200 ms.
            for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
                const LaneValues &v = m_link->protocol().lane(l);
                if (v.queimou != QLatin1String("S") && v.TFINAL >= 1.0 && v.TFINAL < outcome::kTotalQueimou)
                    ultimo = std::max(ultimo, v.TFINAL + v.dialMs / 1000.0);
            }
            if (ultimo > 0)
                m1->paraEm(std::llround(ultimo * 1000));
            else
                m1->btnStopClick();
        }
        return;
    }
    if (cause == QLatin1String("Alinhar")) {
        if (m1)
            m1->btnStopClick();
        return;
    }
    if (cause.size() < 2)
        return;
    // The last character is the lane and the rest the key: "VAA" gives key "VA", lane 'A'.
    const QChar lane = cause.back();
    const QString key = cause.chopped(1);
    const bool queimou = lane == QLatin1Char('B') ? m_queimouB : m_queimouA;
    if (key == QLatin1String("Q")) {
        if (m1)
            m1->tempo(lane)->setValue(QStringLiteral("QUEIMOU"));
        if (m2)
            m2->tempo(lane)->setValue(QStringLiteral("QUEI"));
    } else if (key == QLatin1String("VA")) {
        if (m2)
            m2->vel(lane)->setValue(shown.text(campo("lblV", lane)));
    } else if (queimou) {
        return;
    } else if (key == QLatin1String("R")) {
        const QString t = shown.text(campo("lblR", lane));
        // The first monitor shows the reaction and then the total in one
        // place: both in the total's form, with the decimal comma.
        if (m1)
            m1->tempo(lane)->setValue(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
        if (m2)
            m2->tempo(lane)->setValue(t);
    } else if (key == QLatin1String("F")) {
        if (m1)
            m1->tempo(lane)->setValue(shown.text(campo("lblF", lane)));
        if (m2)
            m2->tempo(lane)->setValue(shown.text(campo("lblPista", lane)));
    } else if (m2) {
        if (key == QLatin1String("P"))
            m2->tempo(lane)->setValue(shown.text(campo("lblP", lane)));
        else if (key == QLatin1String("L"))
            m2->tempo(lane)->setValue(shown.text(campo("lbl50", lane)));
        else if (key == QLatin1String("C"))
            m2->tempo(lane)->setValue(shown.text(campo("lbl100", lane)));
    }
}

void Scoreboards::salvou(const QString &somaA, const QString &somaB)
{
    if (!m_aberto2 || !m_monitor2)
        return;
    // An empty sum leaves that lane's figure as it was.
    if (!somaA.isEmpty())
        m_monitor2->lblTempoA->setValue(somaA);
    if (!somaB.isEmpty())
        m_monitor2->lblTempoB->setValue(somaB);
    try {
        m_monitor2->abreReacao(m_dm->codEvento());
    } catch (...) {
        errorhook::report(errorhook::describeCurrentException());
    }
}
