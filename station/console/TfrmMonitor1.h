#pragma once
// The first public monitor: each lane's reaction and then its total (or
// "QUEIMOU") in large digits, and a stopwatch of the run between them.

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class MonitorDigits;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMonitor1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    explicit TfrmMonitor1(QWidget *parent = nullptr);

    MonitorDigits *lblTempoA;
    MonitorDigits *lblTempoB;
    QLineEdit *Edit1;
    QPushButton *btnStart;
    QPushButton *btnStop;
    QLabel *Image1;
    QLabel *Image2;
    QTimer *Timer1() { return &m_timer; }

    MonitorDigits *tempo(QChar lane) const { return lane == QLatin1Char('B') ? lblTempoB : lblTempoA; }

    // Stops the stopwatch showing exactly ms: the run's own time, not the
    // moment the station's tree picture lit its green.
    void paraEm(qint64 ms);
    static QString cronometro(qint64 ms);  // "nn:ss:zzz"

public slots:
    void btnStartClick();
    void btnStopClick();
    void Timer1Timer();

signals:
    // FormClose: the console counts the window as closed.
    void fechou();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTimer m_timer;
    QDateTime m_inicio;
};
