/*
 * Sets up keyboard driving of the console. The constructor takes the focus away from the toolbar
 * buttons and the auto-start choice, chains one fixed Tab order through both lanes, the check and
 * start buttons, the grids and the penalty boxes, and then moves the focus off the check and start
 * buttons whenever they are clicked or the controller changes them. tecla maps F1 to F9 onto the
 * window's actions, and lugarSeguro names where the displaced focus goes.
 */
#include "ConsoleKeys.h"

#include "ConsoleToolbar.h"
#include "ControllerProtocol.h"
#include "FilaConsole.h"
#include "LanePanel.h"
#include "PenaltyPanel.h"
#include "RadioGroup.h"
#include "SerialPortPanel.h"
#include "StartSequence.h"
#include "TfrmPrincipal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

ConsoleKeys::ConsoleKeys(TfrmPrincipal *window) : QObject(window), m_w(window)
{
    ConsoleToolbar *bar = m_w->toolbar();
    for (QToolButton *b : {bar->btnNova, bar->btnLerDados, bar->btnSalvar, bar->btnTicket, bar->btnCancelar,
                           bar->btnMiniPlacar, bar->btnExportWeb, bar->ToolButton1, bar->ToolButton3,
                           bar->btnTrocaPista})
        b->setFocusPolicy(Qt::NoFocus);
    // Reached by Tab on purpose, never by a click or by the focus passing on.
    bar->btnAlinhar->setFocusPolicy(Qt::TabFocus);
    bar->btnLargada->setFocusPolicy(Qt::TabFocus);
    // A list of one group name; a group the window does not have is skipped, so its buttons are
    // only touched when it exists.
    for (const char *name : {"rgAutoStart"})
        if (auto *group = m_w->findChild<RadioGroup *>(QLatin1String(name)))
            for (int i = 0; i < group->count(); ++i)
                group->button(i)->setFocusPolicy(Qt::NoFocus);
    ordemTab();
    guardaFoco();
}

void ConsoleKeys::ordemTab()
{
    LanePanel *a = m_w->laneA();
    LanePanel *b = m_w->laneB();
    ConsoleToolbar *bar = m_w->toolbar();
    PenaltyPanel *penal = m_w->penaltyPanel();
    const QList<QWidget *> ordem{a->DBLBoxCat, a->edtPlaca,     a->cbBateria,      b->DBLBoxCat,      b->edtPlaca,
                                 b->cbBateria, bar->btnAlinhar, bar->btnLargada,   a->gridTempos,     a->gridPilotos,
                                 b->gridTempos, b->gridPilotos, penal->edtPenalA, penal->edtPenalB};
    // Each widget is linked to the next one: the 14 widgets give 13 links, from lane A's category
    // to lane B's penalty box.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void ConsoleKeys::guardaFoco()
{
    ConsoleToolbar *bar = m_w->toolbar();
    // Acts only when one of these two buttons holds the focus, so a click or a caption change
    // elsewhere leaves the focus where it is.
    auto sai = [this, bar] {
        if (bar->btnAlinhar->hasFocus() || bar->btnLargada->hasFocus())
            lugarSeguro()->setFocus(Qt::OtherFocusReason);
    };
    // Pressed once, the button lets go of the focus: its next caption must
    // not be pressed by a second Space. A caption the controller changes
    // under the focus lets go the same way.
    connect(bar->btnAlinhar, &QToolButton::clicked, this, sai);
    connect(bar->btnLargada, &QToolButton::clicked, this, sai);
    connect(&m_w->controller().protocol(), &ControllerProtocol::buttonsChanged, this, sai);
    // Connecting disables "Comunicar"; the focus must not fall on the
    // auto-start choice beside it.
    connect(m_w->serialPanel(), &SerialPortPanel::connected, this,
            [this] { lugarSeguro()->setFocus(Qt::OtherFocusReason); });
}

QWidget *ConsoleKeys::lugarSeguro() const
{
    LanePanel *a = m_w->laneA();
    // Lane A's car box while it is enabled, otherwise lane A's category list, so the focus never
    // lands on a disabled control.
    return a->edtPlaca->isEnabled() ? static_cast<QWidget *>(a->edtPlaca) : a->DBLBoxCat;
}

bool ConsoleKeys::tecla(int key)
{
    ConsoleToolbar *bar = m_w->toolbar();
    // Clicks only an enabled button, so the key does nothing where the mouse could do nothing; the
    // key still counts as handled.
    auto aperta = [](QToolButton *b) {
        if (b->isEnabled())
            b->click();
    };
    switch (key) {
    case Qt::Key_F1:
        m_w->startSequence()->btnNovaClick();
        return true;
    case Qt::Key_F2:
        m_w->btnSelCatAClick();
        m_w->laneA()->edtPlaca->setFocus();
        return true;
    case Qt::Key_F3:
        m_w->btnSelCatBClick();
        m_w->laneB()->edtPlaca->setFocus();
        return true;
    case Qt::Key_F4:
        // F4 checks the button's enabled flag itself and then calls the save handler directly
        // instead of clicking the button.
        if (bar->btnSalvar->isEnabled())
            m_w->btnSalvarClick();
        return true;
    case Qt::Key_F5:
        m_w->ticketDireto();
        return true;
    case Qt::Key_F6:
        aperta(bar->btnAlinhar);
        return true;
    case Qt::Key_F7:
        aperta(bar->btnLargada);
        return true;
    case Qt::Key_F8:
        aperta(bar->btnCancelar);
        return true;
    case Qt::Key_F9:
        // F9 does nothing when the window has no queue dock among its children.
        if (auto *fila = m_w->findChild<FilaConsole *>())
            fila->proximoPar();
        return true;
    // Any other key is left for the controls to handle.
    default:
        return false;
    }
}
