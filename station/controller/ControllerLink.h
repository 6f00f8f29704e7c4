#pragma once
// The controller link as the main window uses it: the serial line, the
// command queue in front of it and the protocol behind it, wired together.
// Received bytes go to the protocol; the protocol's own answers ("Largada",
// scoreboard texts) and every command of the station go through the queue.

#include "CommandQueue.h"
#include "ControllerProtocol.h"
#include "SerialLink.h"
#include "TreeSetting.h"

#include <QObject>

class ControllerLink : public QObject {
    Q_OBJECT
public:
    explicit ControllerLink(QObject *parent = nullptr);

    SerialLink &serial() { return m_serial; }
    CommandQueue &queue() { return m_queue; }
    ControllerProtocol &protocol() { return m_protocol; }
    TreeSetting &tree() { return m_tree; }

    // A command, or a sequence with its gaps, in order behind what waits.
    void send(const QString &text, int gapAfterMs = 0) { m_queue.enqueue(text, gapAfterMs); }
    void send(const QList<Command> &commands) { m_queue.enqueue(commands); }
    void send(const QStringList &texts, int gapAfterMs = 0)
    {
        for (const QString &t : texts)
            m_queue.enqueue(t, gapAfterMs);
    }

private:
    SerialLink m_serial;
    CommandQueue m_queue;
    ControllerProtocol m_protocol;
    TreeSetting m_tree;
};
