#pragma once
// The walk-over countdown on one lane's scoreboard: the time a car has to
// reach the start line, counted down second by second in the toolbar's
// light-yellow panel and on the chosen lane's scoreboard, ending in "W.O.".

#include <QObject>
#include <QTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace contagem {

// "mm:ss" as seconds; false for a text that is not a time (minutes or
// seconds of 60 or more, missing digits).
bool le(const QString &text, int *seconds);
// Seconds as "mm:ss", taken modulo an hour as the panel shows them.
QString texto(int seconds);

}  // namespace contagem

class WalkOverCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static inline const QString kInicial = QStringLiteral("05:00");

    // Builds its controls inside panel; texts for the scoreboards go to send,
    // the remaining seconds to the status panel.
    WalkOverCountdown(QWidget *panel, QLabel *statusPanel, std::function<void(const QString &)> send,
                      QObject *parent = nullptr);

    QLineEdit *edtContagem;
    QRadioButton *rgContEsq;
    QRadioButton *rgContDir;
    QPushButton *btnContagem;
    QTimer *tmrContagem() { return &m_timer; }
    bool running() const { return m_timer.isActive(); }

public slots:
    void btnContagemClick();
    void tmrContagemTimer();
    void rgContEsqClick();
    void rgContDirClick();

private:
    void reset();

    QWidget *m_panel;
    QLabel *m_status;
    std::function<void(const QString &)> m_send;
    QTimer m_timer;
    QChar m_pista;  // the lane whose scoreboard shows the count, null when none
};
