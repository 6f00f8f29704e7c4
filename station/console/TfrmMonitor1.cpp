/*
 * Shows the first public monitor on black: lane A's line with its flag, a middle row with the
 * start and stop buttons beside a stopwatch, and lane B's line below. A timer firing every kTickMs
 * drives the stopwatch. btnStartClick records the start moment and starts the timer, each tick
 * shows the time since that moment, and btnStopClick or paraEm stop it. Closing stops the timer
 * and emits fechou, and each resize refits the stopwatch font.
 */
#include "TfrmMonitor1.h"

#include "Clock.h"
#include "ConsoleLook.h"
#include "MonitorDigits.h"

#include <algorithm>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a 64 by 64 flag label from the first image in the look's list.
QLabel *bandeira(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(look::imageList(0).pixmap(64, 64));
    l->setFixedSize(64, 64);
    return l;
}

}  // namespace

TfrmMonitor1::TfrmMonitor1(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMonitor1"));
    setWindowTitle(QStringLiteral("frmMonitor1"));
    resize(1245, 693);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    const QColor lime(0x00, 0xFF, 0x00);
    // Sized for a total under 100 s; a longer text or the jump-start word
    // gets the size it needs while it is shown.
    const QStringList largura{QStringLiteral("88,888")};
    lblTempoA = new MonitorDigits(QStringLiteral("lblTempoA"), QString(), lime, largura, this);
    lblTempoB = new MonitorDigits(QStringLiteral("lblTempoB"), QString(), lime, largura, this);
    Image1 = bandeira("Image1", this);
    Image2 = bandeira("Image2", this);

    Edit1 = new QLineEdit(QStringLiteral("00:00:000"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setStyleSheet(QStringLiteral("color: red; background: black; border: none;"));
    btnStart = new QPushButton(QStringLiteral("start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStop = new QPushButton(QStringLiteral("stop"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    for (QPushButton *b : {btnStart, btnStop}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("color: #808080; background: #101010; border: 1px solid #303030;"));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(0);
    auto *cima = new QHBoxLayout;
    cima->addWidget(Image1, 0, Qt::AlignTop);
    cima->addWidget(lblTempoA, 1);
    auto *meio = new QHBoxLayout;
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(btnStart);
    botoes->addWidget(btnStop);
    meio->addLayout(botoes);
    meio->addWidget(Edit1, 1);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(lblTempoB, 1);
    baixo->addWidget(Image2, 0, Qt::AlignBottom);
    layout->addLayout(cima, 37);
    layout->addLayout(meio, 26);
    layout->addLayout(baixo, 37);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TfrmMonitor1::Timer1Timer);
    connect(btnStart, &QPushButton::clicked, this, &TfrmMonitor1::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &TfrmMonitor1::btnStopClick);
}

void TfrmMonitor1::btnStartClick()
{
    // The start moment is taken before the timer starts, so the first tick, one interval later,
    // shows about 00:00:100.
    m_inicio = clock_source::now();
    m_timer.start();
}

void TfrmMonitor1::btnStopClick() { m_timer.stop(); }

QString TfrmMonitor1::cronometro(qint64 ms)
{
    // Negative spans show as zero. For example, 75250 ms splits into 1 minute, 15 seconds and 250
    // ms, giving "01:15:250"; 3661000 ms is 61 minutes and shows as "01:01:000".
    ms = std::max<qint64>(0, ms);
    // "nn:ss:zzz": the minutes wrap at the hour like the clock format did.
    return QStringLiteral("%1:%2:%3")
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The text is computed from the clock on each tick, not by counting ticks, so a late tick still
// shows the real elapsed time.
void TfrmMonitor1::Timer1Timer() { Edit1->setText(cronometro(m_inicio.msecsTo(clock_source::now()))); }

void TfrmMonitor1::paraEm(qint64 ms)
{
    // Stopping first keeps a pending tick from overwriting the exact time written next.
    m_timer.stop();
    Edit1->setText(cronometro(ms));
}

void TfrmMonitor1::closeEvent(QCloseEvent *event)
{
    m_timer.stop();
    // The timer is stopped before fechou, so no tick runs on a window the console already counts
    // as closed.
    emit fechou();
    QWidget::closeEvent(event);
}

void TfrmMonitor1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The stopwatch in the same face, a little smaller than the lane times.
    const int linha = height() * 26 / 100;
    Edit1->setFont(MonitorDigits::fitted(look::digitsFamily(), {QStringLiteral("88:88:888")},
                                         QSize(width() - 140, linha)));
}
