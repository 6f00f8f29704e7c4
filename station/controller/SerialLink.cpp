#include "SerialLink.h"

#include "ErrorHook.h"
#include "RunJournal.h"
#include "Win1252.h"

#include <QSerialPortInfo>

SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink() { m_port.close(); }

QStringList SerialLink::availablePorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

void SerialLink::ativaCOM(const QString &name)
{
    close();
    m_name = name;
    m_port.setPortName(name);
    m_port.setBaudRate(m_baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString reason = m_port.errorString();
        m_port.clearError();
        throw VelardaError(
            QStringLiteral("Não foi possível abrir a porta serial %1: %2").arg(name, reason));
    }
    // Modem lines stay low; a pseudo-terminal has none, and that is no error.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    m_port.clearError();
    if (m_journal)
        m_journal->marker(QStringLiteral("%1 %2 %3").arg(QLatin1String(journal::marker::kPortaAberta), name).arg(m_baud));
    emit openedChanged(true);
}

void SerialLink::close()
{
    if (!m_port.isOpen())
        return;
    m_port.close();
    if (m_journal)
        m_journal->marker(QStringLiteral("%1 %2").arg(QLatin1String(journal::marker::kPortaFechada), m_name));
    emit openedChanged(false);
}

bool SerialLink::write(const QString &text)
{
    if (!m_port.isOpen())
        return false;
    const QByteArray bytes = win1252::encode(text);
    const qint64 n = m_port.write(bytes);
    if (m_journal && n > 0)
        m_journal->record(journal::Direction::Out, n == bytes.size() ? bytes : bytes.left(n));
    if (n != bytes.size()) {
        errorhook::report(QStringLiteral("Falha ao enviar \"%1\" pela porta serial %2: %3")
                              .arg(text, m_name, m_port.errorString()));
        return false;
    }
    return true;
}

void SerialLink::onReadyRead()
{
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty())
        return;
    if (m_journal)
        m_journal->record(journal::Direction::In, bytes);
    emit received(bytes);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // A device that is unplugged reports a resource error; a pseudo-terminal
    // whose other side closed keeps waking the reader with nothing to read,
    // which Qt reports as a read error. Either way the line is gone.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen())
        return;
    // Closing from inside the port's own signal is safe only once it returns;
    // the errors repeat until then, the message must not.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_port.isOpen())
            return;
        close();
        emit portLost(QStringLiteral("A porta serial %1 foi desconectada. Verifique o cabo do "
                                     "controlador e clique em \"Comunicar\" para reconectar.")
                          .arg(m_name));
    }, Qt::QueuedConnection);
}
