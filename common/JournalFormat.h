#pragma once
// The run journal's text: one line per chunk of bytes that crossed the
// controller's serial line, or per marker of the station's own doing.
//
//   2026-12-13T21:04:05.123 8123456789 in  9 RA0.601\r\n
//   2026-12-13T21:04:05.130 8123463001 out 8 alinhar@
//   2026-12-13T21:04:09.002 8127334120 mk  71 salvar A RESULTADOS=812 placa=1234 bateria=1 ...
//
// The wall-clock time is local, to the millisecond; the second field is a
// monotonic clock in microseconds (it never jumps when the clock is set, so
// replays keep the true gaps); then the direction and the number of bytes,
// which tells a whole line from a torn one. Bytes are kept as they are when printable
// ASCII; "\\", "\n", "\r" and "\xHH" stand for the others, so a line never
// holds a line feed of its own and a torn line cannot pass for a whole one.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace journal {

enum class Direction { In, Out, Marker };

struct Entry {
    qint64 wallMs = 0;   // milliseconds since the epoch
    qint64 monoUs = 0;   // monotonic microseconds
    Direction direction = Direction::In;
    QByteArray bytes;    // the bytes of the line; a marker's text in UTF-8
};

// The journal of event codEvento on date, below the program folder.
QString relativePath(int codEvento, const QDate &date);

QByteArray escape(const QByteArray &bytes);
// False when the text holds an escape that is cut or unknown.
bool unescape(const QByteArray &text, QByteArray *bytes);

// The whole line, line feed included.
QByteArray formatLine(const Entry &entry);
// A line without its line feed; false when it is not a whole journal line.
bool parseLine(const QByteArray &line, Entry *entry);

struct ReadResult {
    QList<Entry> entries;
    int skipped = 0;       // lines that were not whole (a torn last line)
    bool opened = false;
};
ReadResult readFile(const QString &path);

const char *directionName(Direction d);

// The markers the station writes, by their first word.
namespace marker {
inline constexpr char kEstacaoIniciada[] = "estacao-iniciada";
inline constexpr char kEstacaoEncerrada[] = "estacao-encerrada";
inline constexpr char kPortaAberta[] = "porta-aberta";
inline constexpr char kPortaFechada[] = "porta-fechada";
inline constexpr char kNovaLargada[] = "nova-largada";
inline constexpr char kSalvar[] = "salvar";
inline constexpr char kDescartados[] = "descartados";
}  // namespace marker

// One lane of a "salvar" marker: "A RESULTADOS=812 placa=1234 bateria=1".
struct SavedLane {
    QChar lane;
    QString placa;
    QString bateria;
    QList<QPair<QString, int>> rows;  // table and CODIGO, in the order written
};
QString salvarMarker(const QList<SavedLane> &lanes);
// False when the marker is not a "salvar" marker.
bool parseSalvar(const QString &marker, QList<SavedLane> *lanes);

}  // namespace journal
