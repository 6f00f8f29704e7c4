#pragma once
// The picture files of the registers: event logos and QR bitmaps under
// "imgs", car photos under "fotos". Every chosen file is checked before
// anything is written, so a wrong file changes nothing.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace registration {

// Bigger files than this are refused: an operator picking a camera's raw
// file or a video by mistake should get a message, not a frozen window.
constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

// Reads a chosen picture. requiredFormat ("jpeg", "bmp") refuses other
// formats; empty accepts any picture Qt reads. On failure returns a null
// image and sets *problem to a Portuguese message.
QImage readChosenImage(const QString &path, const QByteArray &requiredFormat, QString *problem);

// The design's reduction of a car photo: at most maxWidth pixels wide,
// height in proportion rounded to the nearest pixel, bilinear interpolation
// on 24-bit pixels with 16.16 fixed-point steps. Narrower pictures come back
// unchanged (as 24-bit).
QImage reducedPhoto(const QImage &source, int maxWidth = 600);

// The picture as the bytes of a Windows bitmap file (what the BLOB columns
// hold and the ".bmp" files contain).
QByteArray bmpBytes(const QImage &image);

// program folder + sub, created when missing; ends with "/". Throws
// VelardaError when it cannot be created.
QString ensureFolder(const QString &sub);

// Writes bytes to a file through a temporary, so a failure never leaves a
// half-written picture. Throws VelardaError.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

}  // namespace registration
