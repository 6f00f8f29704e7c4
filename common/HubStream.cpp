/*
 * Cuts the hub's Windows-1252 byte stream at each "@" into key/value items, keeping the unfinished
 * tail in m_pending between calls to feed(). Known sender status texts are peeled off the front of
 * each message, and split() breaks each message at its first colon.
 */
#include "HubStream.h"

#include "Win1252.h"

namespace {
const QString kStatusTexts[] = {QStringLiteral("EnviaWhats:Conectado"),
                                QStringLiteral("EnviaWhats:Desconectou")};
}

HubItem HubStream::split(const QString &message)
{
    // Only the first colon splits, so "x:a:b" gives key "x" and value "a:b". Text with no colon
    // gives an empty value.
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {message, QString()};
    return {message.left(colon), message.mid(colon + 1)};
}

QList<HubItem> HubStream::feed(const QByteArray &bytes)
{
    QList<HubItem> items;
    m_pending += bytes;
    qsizetype start = 0;
    // Each pass decodes the bytes between the previous end mark and this one. start always points
    // just past the last "@" consumed, so the tail kept afterwards has no end mark.
    for (qsizetype at = m_pending.indexOf('@'); at >= 0; at = m_pending.indexOf('@', start)) {
        QString text = win1252::decode(m_pending.constData() + start, at - start);
        start = at + 1;
        bool peeled = true;
        // Status texts may be glued one after another, so the scan repeats until no status prefix
        // is left.
        while (peeled) {
            peeled = false;
            for (const QString &status : kStatusTexts) {
                if (text.startsWith(status)) {
                    items.append(split(status));
                    text.remove(0, status.size());
                    peeled = true;
                }
            }
        }
        // An empty message, as between "@@", yields no item.
        if (!text.isEmpty())
            items.append(split(text));
    }
    m_pending.remove(0, start);
    if (m_pending.size() > kMaxPending)
        m_pending.clear();
    return items;
}
