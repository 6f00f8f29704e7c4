/*
 * Builds the port row: an editable combo of port paths, a two-button speed choice and the connect
 * button, with a double-click on the label to disconnect. The combo's list is rebuilt from
 * m_lister plus m_extras each time it drops down, keeping any typed text. Connecting sets
 * SerialLink's baud rate, opens the named port, disables the button and sends cmd::reler(),
 * through the CommandQueue when one is given and straight to the link otherwise. A lost port
 * clears the queue and makes the button usable again.
 */
#include "SerialPortPanel.h"

#include "CommandQueue.h"
#include "ControllerCommands.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "SerialLink.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void PortCombo::showPopup()
{
    // Emitted before the popup opens, so the list is refreshed before it shows.
    emit dropDown();
    QComboBox::showPopup();
}

SerialPortPanel::SerialPortPanel(SerialLink *link, CommandQueue *queue, QWidget *parent)
    : QWidget(parent), m_link(link), m_queue(queue), m_lister(&SerialLink::availablePorts)
{
    m_label = new QLabel(QStringLiteral("Porta Serial:"), this);
    m_label->setObjectName(QStringLiteral("Label25"));
    // The label has no double-click signal; eventFilter() catches it.
    m_label->installEventFilter(this);

    m_combo = new PortCombo(this);
    m_combo->setObjectName(QStringLiteral("SerialCombo"));
    m_combo->setEditable(true);
    // A typed path is not added to the list; it lives in the edit text only.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumContentsLength(14);

    m_speed = new QGroupBox(this);
    m_speed->setObjectName(QStringLiteral("rgserial"));
    m_speedGroup = new QButtonGroup(m_speed);
    auto *speedLayout = new QHBoxLayout(m_speed);
    speedLayout->setContentsMargins(4, 0, 4, 0);
    const char *captions[] = {"9600", "4800"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(QLatin1String(captions[i]), m_speed);
        b->setObjectName(QStringLiteral("rgserial%1").arg(i));
        // The ids 0 and 1 are what rgserialItemIndex() returns; button 0 is checked by default,
        // which gives 14400 baud.
        m_speedGroup->addButton(b, i);
        speedLayout->addWidget(b);
    }
    m_speedGroup->button(0)->setChecked(true);

    m_button = new QPushButton(QStringLiteral("Comunicar"), this);
    m_button->setObjectName(QStringLiteral("SpeedButton3"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    layout->addWidget(m_speed);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, &SerialPortPanel::SpeedButton3Click);
    connect(m_combo, &PortCombo::dropDown, this, &SerialPortPanel::SerialComboDropDown);
    connect(m_link, &SerialLink::portLost, this, &SerialPortPanel::onPortLost);

    SerialComboDropDown();
    // Starts on the placeholder, so clicking before choosing a port shows a warning instead of
    // opening anything.
    m_combo->setEditText(placeholder);
}

void SerialPortPanel::setPortLister(std::function<QStringList()> lister)
{
    m_lister = std::move(lister);
    SerialComboDropDown();
}

int SerialPortPanel::rgserialItemIndex() const { return m_speedGroup->checkedId(); }

void SerialPortPanel::setRgserialItemIndex(int item)
{
    // An index with no button is ignored.
    if (QAbstractButton *b = m_speedGroup->button(item))
        b->setChecked(true);
}

void SerialPortPanel::SerialComboDropDown()
{
    // clear() wipes the edit text, so it is saved first and put back after the list is rebuilt.
    const QString typed = m_combo->currentText();
    m_combo->clear();
    QStringList ports = m_lister ? m_lister() : QStringList();
    for (const QString &p : m_extras)
        if (!ports.contains(p))
            ports << p;
    m_combo->addItems(ports);
    // Index -1 keeps the first item from replacing what was typed.
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(typed);
}

void SerialPortPanel::conecta(const QString &porta)
{
    // Remembered so the path survives every later refresh of the list.
    if (!m_extras.contains(porta))
        m_extras << porta;
    SerialComboDropDown();
    m_combo->setEditText(porta);
    SpeedButton3Click();
}

void SerialPortPanel::SpeedButton3Click()
{
    // The controller's "9600" setting really runs the line at 14400 baud.
    m_link->setBaudRate(rgserialItemIndex() == 1 ? 4800 : 14400);
    const QString name = m_combo->currentText();
    if (name == placeholder) {
        dlg::info(this, QStringLiteral("Selecione a porta de Comunicação !"));
        return;
    }
    // Any failure is reported and the button stays enabled for another try.
    try {
        m_link->ativaCOM(name);
    } catch (...) {
        errorhook::report(errorhook::describeCurrentException());
        return;
    }
    m_button->setText(QStringLiteral("CONECTADO!"));
    m_button->setEnabled(false);
    emit connected();
    // Through the queue, the re-read is sent in order with other pending commands.
    if (m_queue)
        m_queue->enqueue(cmd::reler());
    else
        m_link->write(cmd::reler());
}

void SerialPortPanel::Label25DblClick()
{
    m_link->close();
    // Cleared so commands pending for the closed line are not sent on the next connection.
    if (m_queue)
        m_queue->clear();
    m_button->setEnabled(true);
}

void SerialPortPanel::onPortLost(const QString &message)
{
    if (m_queue)
        m_queue->clear();
    m_button->setText(QStringLiteral("Comunicar"));
    m_button->setEnabled(true);
    errorhook::report(message);
}

bool SerialPortPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        Label25DblClick();
        // Returning true consumes the double-click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
