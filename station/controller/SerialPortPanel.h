#pragma once
// The serial controls of the main window's top panel: "Porta Serial:", the
// port combo, the speed choice and the connect button. The main window embeds
// it and connects connected() to enabling "Nova Largada".

#include <QComboBox>
#include <QWidget>

#include <functional>

class CommandQueue;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class SerialLink;

// An editable combo that tells when its list is about to drop down, so the
// port list can be read again at that moment.
class PortCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

class SerialPortPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QString placeholder = QStringLiteral("> Selecione <");

    // Commands go through the queue when there is one, so "reler@" keeps its
    // place behind anything already waiting.
    SerialPortPanel(SerialLink *link, CommandQueue *queue, QWidget *parent = nullptr);

    // Where the port names come from (tests give their own list).
    void setPortLister(std::function<QStringList()> lister);

    // The port named on the command line (a pseudo-terminal the system does
    // not list): kept in the list, chosen and connected as "Comunicar" would.
    void conecta(const QString &porta);

    int rgserialItemIndex() const;
    void setRgserialItemIndex(int item);

public slots:
    void SpeedButton3Click();
    void Label25DblClick();
    void SerialComboDropDown();

signals:
    void connected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPortLost(const QString &message);

    SerialLink *m_link;
    CommandQueue *m_queue;
    std::function<QStringList()> m_lister;
    QStringList m_extras;
    QLabel *m_label;
    PortCombo *m_combo;
    QGroupBox *m_speed;
    QButtonGroup *m_speedGroup;
    QPushButton *m_button;
};
