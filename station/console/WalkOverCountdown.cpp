/*
 * Counts a walk-over down once a second for one lane. The line edit takes the starting mm:ss and
 * then holds the remaining time while the timer runs. Each tick reads the edit back, shows the
 * seconds on the status label, writes one second less and sends that to the chosen lane's
 * scoreboard through the send callback. The push button's text doubles as the running state.
 * Reaching zero sends the walk-over command and resets the panel.
 */
#include "WalkOverCountdown.h"

#include "ConsoleLook.h"
#include "ControllerCommands.h"
#include "Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace contagem {

// Needs exactly one colon and, after trimming, exactly two characters on each side that parse to
// 0..59: "05:00" gives 300, while "5:00", "60:00" and "05:00:00" fail and leave *seconds
// untouched.
bool le(const QString &text, int *seconds)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool okM = false;
    bool okS = false;
    const QString m = parts.at(0).trimmed();
    const QString s = parts.at(1).trimmed();
    const int minutes = m.toInt(&okM);
    const int secs = s.toInt(&okS);
    if (!okM || !okS || m.size() != 2 || s.size() != 2 || minutes < 0 || secs < 0 || minutes > 59 || secs > 59)
        return false;
    *seconds = minutes * 60 + secs;
    return true;
}

QString texto(int seconds)
{
    // Folds any value, negative ones included, into 0..3599 first: -1 gives 3599 and "59:59", and
    // 3600 gives "00:00".
    const int n = ((seconds % 3600) + 3600) % 3600;
    return QStringLiteral("%1:%2").arg(n / 60, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace contagem

namespace {

// The button's text is the only running flag the click handler reads, so these must match what
// reset() and the start path set.
const QString kStart = QStringLiteral("START");
const QString kStop = QStringLiteral("STOP");

QString textoInvalido(const QString &text)
{
    return QStringLiteral("O tempo da contagem \"%1\" não é válido: use minutos e segundos de 00 a 59 (ex.: 05:00).")
        .arg(text);
}

}  // namespace

WalkOverCountdown::WalkOverCountdown(QWidget *panel, QLabel *statusPanel, std::function<void(const QString &)> send,
                                     QObject *parent)
    : QObject(parent), m_panel(panel), m_status(statusPanel), m_send(std::move(send))
{
    setObjectName(QStringLiteral("contagemWO"));
    QPalette amarelo = panel->palette();
    amarelo.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    amarelo.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(amarelo);
    // Without auto-fill, the palette's Window colour would not be painted behind the controls.
    panel->setAutoFillBackground(true);
    // Two rows, so the toolbar keeps room for the buttons after it.
    auto *grade = new QGridLayout(panel);
    grade->setContentsMargins(4, 2, 4, 2);
    grade->setHorizontalSpacing(4);
    grade->setVerticalSpacing(2);

    edtContagem = new QLineEdit(panel);
    edtContagem->setObjectName(QStringLiteral("edtContagem"));
    edtContagem->setInputMask(QStringLiteral("99:99"));
    edtContagem->setText(kInicial);
    edtContagem->setFont(look::digits(15));
    edtContagem->setFixedWidth(76);
    edtContagem->setAlignment(Qt::AlignCenter);
    edtContagem->setToolTip(QStringLiteral("Tempo para o carro chegar à largada (minutos:segundos)"));

    rgContEsq = new QRadioButton(QStringLiteral("Esquerda"), panel);
    rgContEsq->setObjectName(QStringLiteral("rgContEsq"));
    rgContDir = new QRadioButton(QStringLiteral("Direita"), panel);
    rgContDir->setObjectName(QStringLiteral("rgContDir"));
    // Neither side is chosen until the operator says which lane waits.
    for (QRadioButton *r : {rgContEsq, rgContDir}) {
        // With auto-exclusion off, both buttons can be unchecked at once; the click slots keep
        // them exclusive by hand.
        r->setAutoExclusive(false);
        r->setFont(look::text(11));
    }
    btnContagem = new QPushButton(kStart, panel);
    btnContagem->setObjectName(QStringLiteral("btnContagem"));
    btnContagem->setFont(look::text(11));
    btnContagem->setFixedWidth(76);

    grade->addWidget(edtContagem, 0, 0);
    grade->addWidget(btnContagem, 1, 0);
    grade->addWidget(rgContEsq, 0, 1);
    grade->addWidget(rgContDir, 1, 1);

    m_timer.setObjectName(QStringLiteral("tmrContagem"));
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &WalkOverCountdown::tmrContagemTimer);
    connect(btnContagem, &QPushButton::clicked, this, &WalkOverCountdown::btnContagemClick);
    connect(rgContEsq, &QRadioButton::clicked, this, &WalkOverCountdown::rgContEsqClick);
    connect(rgContDir, &QRadioButton::clicked, this, &WalkOverCountdown::rgContDirClick);
}

// Checks this side and clears the other, since the buttons are not auto-exclusive.
void WalkOverCountdown::rgContEsqClick()
{
    rgContEsq->setChecked(true);
    rgContDir->setChecked(false);
}

void WalkOverCountdown::rgContDirClick()
{
    rgContDir->setChecked(true);
    rgContEsq->setChecked(false);
}

void WalkOverCountdown::btnContagemClick()
{
    if (btnContagem->text() == kStop) {
        reset();
        // Stopped by hand: no scoreboard may go on showing a count that no
        // longer runs.
        m_send(cmd::timeLine(QLatin1Char('A'), QString()));
        m_send(cmd::timeLine(QLatin1Char('B'), QString()));
        // No lane shows the count now, so the next run's first tick blanks nothing.
        m_pista = QChar();
        return;
    }
    // Read now, not at the first tick: a text that is no time would fail on
    // every tick, and a count from zero would wrap round the hour.
    int n = 0;
    if (!contagem::le(edtContagem->text(), &n)) {
        dlg::warn(m_panel->window(), textoInvalido(edtContagem->text()), QStringLiteral("Contagem W.O."));
        return;
    }
    if (n == 0) {
        dlg::warn(m_panel->window(),
                  QStringLiteral("O tempo da contagem é 00:00: informe quanto tempo o carro tem para chegar à largada."),
                  QStringLiteral("Contagem W.O."));
        return;
    }
    // The first tick comes kTickMs later, and the side is checked only there, not here.
    m_timer.start();
    btnContagem->setText(kStop);
    // The ticks read the edit: it holds the count while it runs.
    edtContagem->setReadOnly(true);
}

void WalkOverCountdown::tmrContagemTimer()
{
    int n = 0;
    if (!contagem::le(edtContagem->text(), &n) || n <= 0) {
        // Only a text changed behind the panel's back gets here.
        const QString lido = edtContagem->text();
        // reset() overwrites the edit with kInicial, so the bad text was read first for the
        // warning.
        reset();
        dlg::warn(m_panel->window(), textoInvalido(lido), QStringLiteral("Contagem W.O."));
        return;
    }
    // Shows the seconds left before this tick, one more than the text sent below: for "00:03" the
    // status reads 3 and the scoreboard 00:02.
    if (m_status)
        m_status->setText(QString::number(n));
    edtContagem->setText(contagem::texto(n - 1));

    const bool esq = rgContEsq->isChecked();
    const bool dir = rgContDir->isChecked();
    if (!esq && !dir) {
        // No side is chosen, so the count is cancelled at its first tick and the edit goes back to
        // kInicial.
        reset();
        dlg::info(m_panel->window(), QStringLiteral("Selecione o lado da pista para começar a contagem !"));
        return;
    }
    // Left is lane A, right is lane B.
    const QChar lane = esq ? QLatin1Char('A') : QLatin1Char('B');
    // The count moved to the other lane: the first one must not keep its
    // last number as if that car still had time.
    if (!m_pista.isNull() && m_pista != lane)
        m_send(cmd::timeLine(m_pista, QString()));
    m_pista = lane;
    m_send(cmd::timeLine(lane, edtContagem->text()));
    // The tick that sends "00:00" also sends the walk-over, so "00:03" takes three ticks.
    if (n - 1 == 0) {
        m_send(cmd::walkOver(lane));
        reset();
        m_pista = QChar();
    }
}

// Puts the panel back to its idle state; blanking the scoreboards and clearing m_pista are left to
// the caller.
void WalkOverCountdown::reset()
{
    m_timer.stop();
    btnContagem->setText(kStart);
    edtContagem->setReadOnly(false);
    edtContagem->setText(kInicial);
    rgContEsq->setChecked(false);
    rgContDir->setChecked(false);
}
