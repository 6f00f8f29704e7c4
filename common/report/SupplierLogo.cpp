/*
 * Draws the logo once, the first time it is asked for, and returns that same image on later calls:
 * a black rounded panel on white, a chequered strip at its left, then two white texts at fixed
 * pixel sizes.
 */
#include "SupplierLogo.h"

#include "Report.h"

#include <QPainter>

namespace rpt {

QImage supplierLogo()
{
    // A function-local static is initialised only once, even when called from several threads, so
    // the painting runs a single time.
    static const QImage img = [] {
        QImage im(1024, 200, QImage::Format_RGB32);
        im.fill(Qt::white);
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(6, 6, 1012, 188), 30, 30);
        // a strip of chequered flag on the left
        const int cell = 30;
        // Six rows of 30-pixel cells run from y 10 to 190, inside the panel's 6 to 194. White goes
        // only where row plus column is even; for example (0,0) fills from x 34, y 10.
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col)
                if ((row + col) % 2 == 0)
                    p.fillRect(QRect(34 + col * cell, 10 + row * cell, cell, cell), Qt::white);
        QFont big(QString::fromLatin1(kDefaultFamily));
        big.setPixelSize(110);
        big.setBold(true);
        p.setFont(big);
        p.setPen(Qt::white);
        p.drawText(QRectF(170, 0, 280, 200), Qt::AlignCenter, QStringLiteral("KIV"));
        // Copied from the large font so the family and bold setting carry over, and only the pixel
        // size changes.
        QFont small = big;
        small.setPixelSize(44);
        p.setFont(small);
        p.drawText(QRectF(450, 0, 560, 200), Qt::AlignCenter, QStringLiteral("CRONOMETRAGEM\nELETRÔNICA"));
        return im;
    }();
    return img;
}

}  // namespace rpt
