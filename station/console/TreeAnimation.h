#pragma once
// The station's own picture of the start on its small light tree: amber 1,
// 2, 3 then green, driven by Timer1 after the controller's start notice. The
// real tree runs on the controller with its own lamp time; this only shows
// the operator that the start went off.

#include <QObject>
#include <QTimer>

class LiveDisplay;

class TreeAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepMs = 350;
    static constexpr int kGreenMs = 3000;

    explicit TreeAnimation(LiveDisplay *display, QObject *parent = nullptr);

    QTimer *Timer1() { return &m_timer; }
    int step() const { return m_step; }

public slots:
    // The start notice: from step 0 again, even in the middle of a sequence.
    void start();
    void Timer1Timer();

signals:
    // Green is lit: the first monitor window's stopwatch starts.
    void greenLit();

private:
    LiveDisplay *m_display;
    QTimer m_timer;
    int m_step = 0;
};
