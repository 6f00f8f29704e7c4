/*
 * Connects the toolbar's run buttons to controller commands and hub messages, and keeps the
 * Alinhar and Largada captions and enabled states in step with the protocol's StartButtons on
 * every buttonsChanged and once at construction. The Alinhar caption decides what a click on it
 * does: Check re-checks, Alinhar sends the lanes and arms the tree, Abortar stops. btnNovaClick
 * opens a run on both lanes and clears the protocol's run values. btnCancelarClick closes both
 * lanes and enables Nova again.
 */
#include "StartSequence.h"

#include "ConsoleState.h"
#include "ConsoleToolbar.h"
#include "ControllerCommands.h"
#include "ControllerLink.h"
#include "Dialogs.h"
#include "HubClient.h"
#include "HubMessages.h"
#include "LanePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

StartSequence::StartSequence(ControllerLink *link, ConsoleToolbar *toolbar, LanePanel *laneA,
                             LanePanel *laneB, ConsoleShared *shared, QWidget *dialogParent)
    : QObject(dialogParent), m_link(link), m_bar(toolbar), m_a(laneA), m_b(laneB), m_shared(shared),
      m_parent(dialogParent)
{
    connect(&m_link->protocol(), &ControllerProtocol::buttonsChanged, this, &StartSequence::mostraBotoes);
    connect(m_bar->btnNova, &QToolButton::clicked, this, &StartSequence::btnNovaClick);
    connect(m_bar->btnAlinhar, &QToolButton::clicked, this, &StartSequence::btnAlinharClick);
    connect(m_bar->btnLargada, &QToolButton::clicked, this, &StartSequence::btnLargadaClick);
    connect(m_bar->btnCancelar, &QToolButton::clicked, this, &StartSequence::btnCancelarClick);
    connect(m_bar->btnLerDados, &QToolButton::clicked, this, &StartSequence::btnLerDadosClick);
    connect(m_bar->ToolButton1, &QToolButton::clicked, this, &StartSequence::ToolButton1Click);
    connect(m_bar->ToolButton3, &QToolButton::clicked, this, &StartSequence::ToolButton3Click);
    mostraBotoes();
}

void StartSequence::log(const QString &mark) { m_link->protocol().runLog().add(mark); }

void StartSequence::mostraBotoes()
{
    const StartButtons &b = m_link->protocol().buttons();
    ConsoleToolbar::setCaption(m_bar->btnAlinhar, b.alinharCaption, b.alinharImage);
    m_bar->btnAlinhar->setEnabled(b.alinharEnabled);
    // Image 1 goes with the Abortar caption, image 8 with any other.
    ConsoleToolbar::setCaption(m_bar->btnLargada, b.largadaCaption,
                               b.largadaCaption == QLatin1String("Abortar") ? 1 : 8);
    m_bar->btnLargada->setEnabled(b.largadaEnabled);
}

void StartSequence::btnNovaClick()
{
    ControllerProtocol &p = m_link->protocol();
    // Nova stays disabled until the run is cancelled, so a second click cannot open a run over the
    // current one.
    m_bar->btnNova->setEnabled(false);
    p.setAlinharByKind();
    log(QStringLiteral("BTN-Nova_Largada!"));
    // With no side callback set, the hub gets an empty side.
    hub::enviaMensagem(hub::nova(m_ladoPista ? m_ladoPista() : QString()));
    m_shared->trocouLado = QStringLiteral("n");
    m_a->abreCorrida();
    m_b->abreCorrida();
    m_bar->btnTrocaPista->setEnabled(true);
    m_a->edtPlaca->setFocus();
    // queimou "N", the run values (but TVEL_FINAL and TPISTA) and the fields.
    p.clearForNewRun();
    m_bar->btnSalvar->setEnabled(true);
    m_bar->btnCancelar->setEnabled(true);
    emit corridaAberta();
}

bool StartSequence::sensorFimContinua(QChar lane)
{
    // TPISTA of exactly 1 is the end sensor still high: a car or a body on
    // the finish line would stop the clock the moment the run starts.
    if (m_link->protocol().lane(lane).TPISTA != 1)
        return true;
    return dlg::ask(m_parent, QStringLiteral("Sensor FIM %1 , continuar ??").arg(lane),
                    QStringLiteral("SENSOR DESALINHADO"), dlg::Icon::Critical, false);
}

void StartSequence::btnAlinharClick()
{
    ControllerProtocol &p = m_link->protocol();
    if (m_bar->btnAlinhar->text() == QLatin1String("Check"))
        m_link->send(cmd::check());

    if (m_bar->btnAlinhar->text() == QLatin1String("Alinhar")) {
        // The plates and panel texts are sent before the sensor check, so they reach the
        // controller even when alignment is then refused.
        m_link->send(cmd::checkSequence(m_a->edtPlaca->text(), m_a->state.txtPainel,
                                        m_b->edtPlaca->text(), m_b->state.txtPainel));
        for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
            if (!sensorFimContinua(lane)) {
                // Refusing on either lane turns the button into Check with image 12 and stops
                // before alinhar or any tree command is sent.
                StartButtons b = p.buttons();
                b.alinharCaption = QStringLiteral("Check");
                b.alinharImage = 12;
                p.setButtons(b);
                return;
            }
        }
        // The pair runs on its own category's tree, whatever the last pair
        // or a restarted controller left: set again at every alignment.
        const LaneData &par = lanes::pairTree(m_a->state, m_b->state);
        // A lane with a number on its scoreboard has a car on it.
        p.laneA().carro = m_a->state.codVeiculo != 0 || !m_a->edtPlaca->text().trimmed().isEmpty();
        p.laneB().carro = m_b->state.codVeiculo != 0 || !m_b->edtPlaca->text().trimmed().isEmpty();
        // Dials start at zero on every alignment; only the handicap tree sets them below.
        p.laneA().dialMs = p.laneB().dialMs = 0;
        // For tree modes other than 2 the tree is set before alinhar; mode 2 is set after it, once
        // the dials it needs are computed.
        if (par.treeMode != 2)
            m_link->send(m_link->tree().commands(par.treeMode));
        m_link->send(cmd::alinhar());
        hub::enviaMensagem(hub::kAlinhar);
        if (par.treeMode == 2) {
            const cmd::Handicap h = cmd::handicap(par.dialAuto == QLatin1String("S"), m_a->state.melhorPista,
                                                  m_b->state.melhorPista);
            m_a->state.dial = p.laneA().dialMs = h.dialA;
            m_b->state.dial = p.laneB().dialMs = h.dialB;
            // A lane's dial label is written only for a positive dial, so a zero leaves the label
            // as it was.
            if (h.dialA > 0)
                m_a->lbltmpDial->setText(QString::number(h.dialA));
            if (h.dialB > 0)
                m_b->lbltmpDial->setText(QString::number(h.dialB));
            m_link->send(m_link->tree().commands(2, h.dialA, h.dialB));
        }
    }

    if (m_bar->btnAlinhar->text() == QLatin1String("Abortar")) {
        m_link->send(cmd::stop());
        hub::enviaMensagem(hub::kStop);
    }
}

void StartSequence::btnLargadaClick()
{
    // Any caption other than "Largada" sends stop, yet the hub receives the same largada message
    // in both cases.
    m_link->send(m_bar->btnLargada->text() == QLatin1String("Largada") ? cmd::start() : cmd::stop());
    hub::enviaMensagem(hub::kLargadaS);
}

void StartSequence::btnCancelarClick()
{
    log(QStringLiteral("BTN-Cancelar!"));
    m_bar->btnSalvar->setEnabled(false);
    m_a->fechaCorrida();
    m_b->fechaCorrida();
    m_bar->btnNova->setEnabled(true);
}

void StartSequence::btnLerDadosClick()
{
    m_link->send(cmd::reler());
    m_link->send(cmd::reler());
}

void StartSequence::ToolButton1Click() { m_link->send(cmd::fechaPista()); }

void StartSequence::ToolButton3Click() { m_link->send(cmd::check()); }

void StartSequence::rgAutoStartClick(int item)
{
    const QString c = cmd::autoStartChoice(item);
    // An item with no command is neither stored nor sent; a valid one is stored before its command
    // goes out.
    if (c.isEmpty())
        return;
    m_link->protocol().setAutoStartItem(item);
    m_link->send(c);
}
