#pragma once
// The strips' PNG: 8-bit red, green, blue and alpha, written with libpng at
// its fastest setting (no row filter, zlib level 1). A strip is mostly
// transparent, so this packs it small at a fraction of the cost of the
// general writer, which matters for a whole event and for the live strip.

#include <QImage>
#include <QString>

class QIODevice;

namespace images {

// On failure returns false with *erro saying why.
bool escrevePng(const QImage &image, QIODevice *device, QString *erro);

}  // namespace images
