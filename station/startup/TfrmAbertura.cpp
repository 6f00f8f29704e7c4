/*
 * Draws the start-up splash: a painted banner, the version, a status line and a progress bar,
 * centred on the primary screen. The start-up calls passo to name each step and avanca to move the
 * bar. Both repaint at once. avanca also processes pending events other than user input, so the
 * splash updates during long steps without accepting clicks or keys.
 */
#include "TfrmAbertura.h"

#include "BdIni.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The product picture, drawn rather than shipped: a start tree beside the name.
class Banner : public QWidget {
public:
    explicit Banner(QWidget *parent) : QWidget(parent) { setMinimumSize(480, 200); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        const QColor lamps[] = {QColor(255, 190, 0), QColor(255, 190, 0), QColor(255, 190, 0),
                                QColor(0, 190, 60), QColor(220, 0, 0)};
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRoundedRect(QRectF(24, 16, 60, 168), 10, 10);
        // Five lamps are drawn 32 pixels apart starting at y 36. The last one sits at 36 + 4×32 =
        // 164 and reaches 176, inside the housing that spans 16 to 184.
        for (int i = 0; i < 5; ++i) {
            p.setBrush(lamps[i]);
            p.drawEllipse(QPointF(54, 36 + i * 32), 12, 12);
        }
        QFont title(QStringLiteral("Liberation Sans"), 34, QFont::Black);
        title.setItalic(true);
        p.setFont(title);
        p.setPen(QColor(20, 20, 20));
        p.drawText(QRectF(110, 30, width() - 120, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELARDA"));
        QFont sub(QStringLiteral("Liberation Sans"), 13, QFont::Bold);
        p.setFont(sub);
        p.setPen(QColor(200, 0, 0));
        p.drawText(QRectF(112, 100, width() - 120, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Cronometragem de Arrancada"));
    }
};

}  // namespace

TfrmAbertura::TfrmAbertura(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbertura"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new Banner(this));
    auto *version = new QLabel(QStringLiteral("Versão %1").arg(QLatin1String(bdini::kVersion)), this);
    version->setObjectName(QStringLiteral("lblVersao"));
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("pnlStatus"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_status);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    layout->addWidget(m_gauge);
    resize(520, 300);
    // Subtracting the window's own centre puts a 520×300 window roughly 260 pixels left of and 150
    // pixels above the screen's centre.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAbertura::passo(const QString &texto)
{
    m_status->setText(texto);
    m_status->repaint();
}

void TfrmAbertura::avanca()
{
    // Each call adds 100/6, which integer division makes 16. After six calls the bar stands at 96,
    // so it never quite reaches 100.
    const int target = m_value + 100 / 6;
    // Steps the bar through every value from 1 up to the target, not from the current value.
    for (int v = 1; v <= target; ++v)
        m_gauge->setValue(v);
    m_value = target;
    m_gauge->repaint();
    // Excluding user input lets repaints and other pending events through, while clicks and keys
    // do not reach any window during start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfrmAbertura::progresso() const { return m_gauge->value(); }
