#pragma once
// What the station itself puts on the lane scoreboards and the public
// monitors: the total time a few seconds after the run (tmrTotalPlacarA/B,
// when totalPlacar is on), the walk-over countdown of the toolbar, and the
// two monitor windows that "Mini-Placar" opens, fed from the controller's
// messages, the tree animation and the jeep sums.

#include "ControllerPanel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class ConsoleToolbar;
class ControllerLink;
class QLabel;
class QWidget;
class TDM;
class TfrmMonitor1;
class TfrmMonitor2;
class TreeAnimation;
class WalkOverCountdown;

class Scoreboards : public QObject {
    Q_OBJECT
public:
    static constexpr int kTotalMs = 3000;

    // window: the console, parent of the monitors and of the countdown's messages.
    Scoreboards(ControllerLink *link, TDM *dm, ConsoleToolbar *bar, TreeAnimation *tree, QLabel *panel0,
                QLabel *panel3, QWidget *window);

    QTimer *tmrTotalPlacarA;
    QTimer *tmrTotalPlacarB;
    WalkOverCountdown *contagem() const { return m_contagem; }

    // The windows "Mini-Placar" opened last, and whether each is open ("s"/"n").
    TfrmMonitor1 *monitor1() const;
    TfrmMonitor2 *monitor2() const;
    QString monitor1Aberto() const { return m_aberto1 ? QStringLiteral("s") : QStringLiteral("n"); }
    QString monitor2Aberto() const { return m_aberto2 ? QStringLiteral("s") : QStringLiteral("n"); }

    // For the settings window.
    ControllerPanel painel();

    // After a save: the jeep sums of the lanes that have one, and the
    // reaction list of the second monitor.
    void salvou(const QString &somaA, const QString &somaB);

public slots:
    void btnMiniPlacarClick();
    void tmrTotalPlacarATimer();
    void tmrTotalPlacarBTimer();
    // A cause of the monitor table: "QA", "RA", "PA", "LA", "CA", "VAA",
    // "FA" and the B twins, "Largada", "fim" or "Alinhar".
    void atualizaMonitores(const QString &cause);
    void verdeAceso();

private:
    void iniciaTotal(QChar lane);
    void totalNoPlacar(QChar lane);
    void mostraNoTelao(QWidget *monitor);

    ControllerLink *m_link;
    TDM *m_dm;
    QLabel *m_panel3;
    QWidget *m_window;
    WalkOverCountdown *m_contagem;
    PanelChoices m_escolhas;
    QPointer<TfrmMonitor1> m_monitor1;
    QPointer<TfrmMonitor2> m_monitor2;
    bool m_aberto1 = false;
    bool m_aberto2 = false;
    // Lanes that jumped this run: their jump word stays on the monitors.
    bool m_queimouA = false;
    bool m_queimouB = false;
};
