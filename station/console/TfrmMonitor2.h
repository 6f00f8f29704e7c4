#pragma once
// The second public monitor ("Resultados"): each lane's latest time and its
// final speed in large seven-segment digits, lane A above the yellow bar and
// lane B below; and the event's list of best reactions, kept fresh after
// each save for whoever reads it.

#include <QWidget>

class MonitorDigits;
class NamedQuery;
class QFrame;
class QLabel;

class TfrmMonitor2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMonitor2(QWidget *parent = nullptr);

    MonitorDigits *lblTempoA;
    MonitorDigits *lblvelA;
    MonitorDigits *lblTempoB;
    MonitorDigits *lblvelB;
    QFrame *Shape1;
    QLabel *Image1;
    QLabel *Image2;
    NamedQuery *qryReacao;

    MonitorDigits *tempo(QChar lane) const { return lane == QLatin1Char('B') ? lblTempoB : lblTempoA; }
    MonitorDigits *vel(QChar lane) const { return lane == QLatin1Char('B') ? lblvelB : lblvelA; }

    // Opens (or reopens) the reaction list for the event.
    void abreReacao(int codEvento);

signals:
    // FormClose: the console counts the window as closed.
    void fechou();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_kmhA;
    QLabel *m_kmhB;
};
