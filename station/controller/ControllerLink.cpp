#include "ControllerLink.h"

ControllerLink::ControllerLink(QObject *parent) : QObject(parent)
{
    connect(&m_serial, &SerialLink::received, &m_protocol,
            [this](const QByteArray &bytes) { m_protocol.feed(bytes); });
    connect(&m_protocol, &ControllerProtocol::command, &m_queue,
            [this](const QString &text) { m_queue.enqueue(text); });
    connect(&m_queue, &CommandQueue::write, &m_serial, &SerialLink::write);
    // What was waiting for a port that went away must not reach the next one.
    connect(&m_serial, &SerialLink::openedChanged, &m_queue, [this](bool open) {
        if (!open)
            m_queue.clear();
        else
            m_tree.forget();  // another controller, or the same one restarted
    });
}
