#pragma once
// The controller, the hub, the discovery datagrams and the web posts all carry
// single-byte Windows-1252 text. Convert at the edge; keep QString inside.

#include <QByteArray>
#include <QString>

namespace win1252 {

QByteArray encode(const QString &text);  // characters outside the code page become '?'
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

}  // namespace win1252
