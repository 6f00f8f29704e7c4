#pragma once
// Cuts the hub's byte stream into messages. Messages end with "@" and may be
// glued together or split over reads. The sender's own status texts carry no
// end mark, so the relay delivers them glued to the head of the next message;
// they are peeled off as messages of their own.

#include <QByteArray>
#include <QList>
#include <QString>

struct HubItem {
    QString key;
    QString value;
    bool operator==(const HubItem &o) const { return key == o.key && value == o.value; }
};

class HubStream {
public:
    // Text without an end mark beyond this is not a message; it is thrown away.
    static constexpr qsizetype kMaxPending = 64 * 1024;

    QList<HubItem> feed(const QByteArray &bytes);
    void clear() { m_pending.clear(); }
    qsizetype pending() const { return m_pending.size(); }

    static HubItem split(const QString &message);

private:
    QByteArray m_pending;
};
