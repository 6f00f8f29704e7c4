/*
 * Reads and writes the run journal. formatLine() joins the wall time, the monotonic time, the
 * direction, the byte count and the escaped bytes. parseLine() checks each of those fields in turn
 * before unescape() restores the bytes and their count is compared. readFile() splits a file into
 * lines and counts the lines it cannot read. salvarMarker() and parseSalvar() turn the lanes of a
 * "salvar" marker into space-separated words and back.
 */
#include "JournalFormat.h"

#include "Formats.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace journal {

namespace {
const char kHex[] = "0123456789abcdef";

bool readInt(const QByteArray &text, qint64 *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}
}  // namespace

QString relativePath(int codEvento, const QDate &date)
{
    return QStringLiteral("journal/%1/%2.vjr").arg(codEvento).arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

const char *directionName(Direction d)
{
    switch (d) {
    // Each name is three characters, padded with a space, so parseLine can read the direction as a
    // fixed three-byte field.
    case Direction::In: return "in ";
    case Direction::Out: return "out";
    case Direction::Marker: return "mk ";
    }
    return "?  ";
}

QByteArray escape(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The backslash is doubled, or unescape would read a literal backslash as the start of an
        // escape.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            // Any other byte, high bytes included, becomes four characters: byte 0xE9 gives
            // "\xe9".
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

bool unescape(const QByteArray &text, QByteArray *bytes)
{
    bytes->clear();
    bytes->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\\') {
            bytes->append(c);
            continue;
        }
        // A backslash as the last character is a cut escape.
        if (++i >= text.size())
            return false;
        switch (text.at(i)) {
        case '\\': bytes->append('\\'); break;
        case 'n': bytes->append('\n'); break;
        case 'r': bytes->append('\r'); break;
        case 'x': {
            // Two hex digits must follow the x, at i + 1 and i + 2, so i + 2 must lie inside the
            // text.
            if (i + 2 >= text.size())
                return false;
            const int hi = fmt::hexDigit(text.at(i + 1));
            const int lo = fmt::hexDigit(text.at(i + 2));
            if (hi < 0 || lo < 0)
                return false;
            bytes->append(char(hi * 16 + lo));
            // This leaves i on the second digit; the loop's ++i then moves past it.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

QByteArray formatLine(const Entry &e)
{
    // The local time in a fixed 23-character form, which parseLine reads back by position.
    QByteArray line = QDateTime::fromMSecsSinceEpoch(e.wallMs)
                          .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"))
                          .toLatin1();
    line += ' ';
    line += QByteArray::number(e.monoUs);
    line += ' ';
    line += directionName(e.direction);
    line += ' ';
    line += QByteArray::number(e.bytes.size());
    line += ' ';
    line += escape(e.bytes);
    line += '\n';
    return line;
}

bool parseLine(const QByteArray &line, Entry *e)
{
    // Fixed widths up to the bytes: time (23), space, monotonic, space,
    // direction (3), space.
    if (line.size() < 23 + 1 + 1 + 1 + 3 + 1)
        return false;
    const QDateTime wall =
        QDateTime::fromString(QString::fromLatin1(line.left(23)), QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
    if (!wall.isValid() || line.at(23) != ' ')
        return false;
    // The monotonic field runs from column 24 up to the next space. toLongLong rejects an empty or
    // non-numeric field.
    const qsizetype space = line.indexOf(' ', 24);
    if (space < 0 || !readInt(line.mid(24, space - 24), &e->monoUs))
        return false;
    const QByteArray dir = line.mid(space + 1, 3);
    if (dir == "in ")
        e->direction = Direction::In;
    else if (dir == "out")
        e->direction = Direction::Out;
    else if (dir == "mk ")
        e->direction = Direction::Marker;
    else
        return false;
    // After the three direction bytes, a space must sit at space + 4; the length field begins at
    // space + 5.
    if (line.size() < space + 5 || line.at(space + 4) != ' ')
        return false;
    // The byte count tells a whole line from one a power cut tore.
    const qsizetype lengthEnd = line.indexOf(' ', space + 5);
    qint64 length = 0;
    if (lengthEnd < 0 || !readInt(line.mid(space + 5, lengthEnd - space - 5), &length))
        return false;
    // On a false return, monoUs and direction may already have been written, so the entry is of no
    // use then.
    e->wallMs = wall.toMSecsSinceEpoch();
    // A count that differs from the restored bytes marks a torn line: "out 8 alin" restores four
    // bytes and fails.
    return unescape(line.mid(lengthEnd + 1), &e->bytes) && e->bytes.size() == length;
}

ReadResult readFile(const QString &path)
{
    ReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    r.opened = true;
    const QByteArray all = f.readAll();
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        // A last line without its line feed was cut by a crash or a power
        // cut: whatever it holds, it is not evidence.
        if (end < 0) {
            ++r.skipped;
            break;
        }
        Entry e;
        // An empty line, from two line feeds in a row, is passed over without counting. Any other
        // line that fails parseLine counts as skipped.
        if (parseLine(all.mid(at, end - at), &e))
            r.entries << e;
        else if (end > at)
            ++r.skipped;
        at = end + 1;
    }
    return r;
}

QString salvarMarker(const QList<SavedLane> &lanes)
{
    // The marker is a flat list of words: the keyword, then for each lane its letter, its
    // table=CODIGO rows, and its placa and bateria words.
    QStringList words{QLatin1String(marker::kSalvar)};
    for (const SavedLane &l : lanes) {
        words << QString(l.lane);
        for (const auto &row : l.rows)
            words << QStringLiteral("%1=%2").arg(row.first).arg(row.second);
        // Car numbers and heats are typed text: no space may split them.
        words << QStringLiteral("placa=") + QString(l.placa).replace(QLatin1Char(' '), QLatin1Char('_'))
              << QStringLiteral("bateria=") + QString(l.bateria).replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    return words.join(QLatin1Char(' '));
}

bool parseSalvar(const QString &text, QList<SavedLane> *lanes)
{
    // SkipEmptyParts lets runs of spaces through. A space turned into "_" on writing comes back as
    // "_".
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first() != QLatin1String(marker::kSalvar))
        return false;
    lanes->clear();
    for (int i = 1; i < words.size(); ++i) {
        const QString &w = words.at(i);
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        // A word without "=" opens a new lane, with its first character as the letter.
        if (eq < 0) {
            lanes->append(SavedLane{w.isEmpty() ? QChar() : w.at(0), {}, {}, {}});
            continue;
        }
        // A key=value word before any lane letter has no lane to go to, so the marker is refused.
        if (lanes->isEmpty())
            return false;
        SavedLane &l = lanes->last();
        const QString key = w.left(eq);
        const QString value = w.mid(eq + 1);
        if (key == QLatin1String("placa"))
            l.placa = value;
        else if (key == QLatin1String("bateria"))
            l.bateria = value;
        else
            l.rows.append({key, value.toInt()});
    }
    return true;
}

}  // namespace journal
