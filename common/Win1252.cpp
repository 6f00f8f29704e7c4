/*
 * Converts between single-byte Windows-1252 text and QString, one character per byte in both
 * directions. A 32-entry table covers the bytes from 0x80 to 0x9F, and every other byte maps
 * straight to its own code point.
 */
#include "Win1252.h"

namespace win1252 {

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which we
// pass through as the matching C1 control so that nothing is ever lost.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

QString decode(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        // Bytes below 0x80 and from 0xA0 up equal their Unicode code point, as do the table's zero
        // slots, which come out as the C1 control of the same value.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            dst[i] = QChar(kHigh[b - 0x80]);
        else
            dst[i] = QChar(b);
    }
    return out;
}

QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

QByteArray encode(const QString &text)
{
    // Each UTF-16 unit gives one byte, so the output keeps the input's length; a character outside
    // the Basic Multilingual Plane becomes two '?'.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            byte = char(u);
        } else if (u >= 0x80 && u < 0xA0) {
            if (kHigh[u - 0x80] == 0)
                byte = char(u);
        } else {
            // Any other character is looked up in the table by value; one that is not found stays
            // '?'.
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == u) {
                    byte = char(0x80 + k);
                    break;
                }
            }
        }
        dst[i] = byte;
    }
    return out;
}

}  // namespace win1252
