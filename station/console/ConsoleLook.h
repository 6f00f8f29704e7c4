#pragma once
// The console's look: read at night beside the track from two metres, so
// scoreboard digits in a seven-segment face, high contrast, fixed sizes.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace look {

// The seven-segment family (DSEG7 from fonts-dseg), loaded once; a plain
// monospace family when the font file is missing.
QString digitsFamily();
QFont digits(int pixelSize);
// Verdana's metric twin for captions and texts.
QFont text(int pixelSize, bool bold = true);

inline const QColor strip{0x1A, 0x1A, 0x1A};
inline const QColor treeBackground{0x20, 0x20, 0x20};
inline const QColor captionYellow{0xFF, 0xEC, 0x00};
inline const QColor valueYellow{0xFF, 0xE4, 0x2E};
inline const QColor valueWhite{0xF4, 0xF4, 0xF4};
inline const QColor totalGreen{0x5C, 0xFF, 0x6E};

// The toolbar's image list (ImageList1): the icon of each index the design uses.
QIcon imageList(int index);

}  // namespace look
