/*
 * Supplies the console's fonts and its toolbar icons. digitsFamily registers the first
 * seven-segment font file it finds on disk, once, and keeps the family name in a function-local
 * static. digits and text build pixel-sized fonts from that family and from a fallback chain.
 * imageList paints each icon with QPainter into a transparent 48 by 48 pixmap the first time it is
 * asked for and caches it by index, so later caption switches reuse the same icon.
 */
#include "ConsoleLook.h"

#include <QFile>
#include <QHash>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace look {

QString digitsFamily()
{
    // The lambda runs only on the first call; later calls return the stored name without touching
    // the disk.
    static const QString family = [] {
        for (const char *file : {"/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf",
                                 "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf"}) {
            // Files are tried in order, Bold before Regular.
            if (!QFile::exists(QLatin1String(file)))
                continue;
            const int id = QFontDatabase::addApplicationFont(QLatin1String(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            // A file that exists but cannot be registered gives an empty family list, because a
            // failed registration returns -1, so the loop moves to the next file and finally to
            // DejaVu Sans Mono.
            if (!families.isEmpty())
                return families.first();
        }
        return QStringLiteral("DejaVu Sans Mono");
    }();
    return family;
}

QFont digits(int pixelSize)
{
    QFont f(digitsFamily());
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

QFont text(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Verdana"));
    // setFamilies sets the fallback order: Verdana first, then Liberation Sans, then DejaVu Sans,
    // whichever is installed.
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

namespace {

// Icons drawn rather than shipped: each says its action in one shape.
QPixmap draw(int index)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto pen = [&p](const QColor &c, qreal w) { p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); };
    const QColor green(0x1E, 0xA0, 0x3C), red(0xD8, 0x20, 0x20), blue(0x20, 0x60, 0xD0),
        amber(0xF0, 0xA0, 0x00), grey(0x50, 0x50, 0x50);
    switch (index) {
    case 0: {  // Nova Largada: a chequered flag
        pen(grey, 3);
        p.drawLine(10, 6, 10, 44);
        // A 5 by 4 grid of 6-pixel squares coloured by the parity of r + c. It spans x 12 to 42
        // and y 8 to 32, which is exactly the rectangle outlined just after.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                p.fillRect(12 + c * 6, 8 + r * 6, 6, 6, (r + c) % 2 ? Qt::white : Qt::black);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(12, 8, 30, 24);
        break;
    }
    case 1:  // Cancelar / Abortar: a red cross in a circle
        p.setBrush(red);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 4, 40, 40));
        pen(Qt::white, 6);
        p.drawLine(16, 16, 32, 32);
        p.drawLine(32, 16, 16, 32);
        break;
    case 2:  // Troca Lado: two arrows
        pen(blue, 5);
        p.drawLine(8, 16, 38, 16);
        p.drawLine(30, 8, 38, 16);
        p.drawLine(30, 24, 38, 16);
        p.drawLine(40, 32, 10, 32);
        p.drawLine(18, 24, 10, 32);
        p.drawLine(18, 40, 10, 32);
        break;
    case 3:  // Mini-Placar: a small scoreboard
        p.setBrush(Qt::black);
        pen(grey, 2);
        p.drawRoundedRect(QRectF(4, 10, 40, 28), 4, 4);
        p.setPen(QPen(QColor(0xFF, 0x30, 0x30), 3));
        // The "88" uses the painter's default font, centred in the same rectangle as the board.
        p.drawText(QRectF(4, 10, 40, 28), Qt::AlignCenter, QStringLiteral("88"));
        break;
    case 4: {  // Ticket: a slip of paper
        p.setBrush(Qt::white);
        pen(grey, 2);
        p.drawRect(QRectF(12, 4, 24, 40));
        pen(grey, 2);
        for (int y = 12; y <= 36; y += 6)
            p.drawLine(16, y, 32, y);
        break;
    }
    case 5:  // Web: a globe
        p.setBrush(QColor(0xD0, 0xE8, 0xFF));
        pen(blue, 3);
        p.drawEllipse(QRectF(6, 6, 36, 36));
        p.drawEllipse(QRectF(16, 6, 16, 36));
        p.drawLine(6, 24, 42, 24);
        break;
    case 6:  // Salvar: a disk
        p.setBrush(blue);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(6, 6, 36, 36), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(13, 6, 22, 13));
        p.drawRect(QRectF(12, 27, 24, 15));
        break;
    case 7:  // Alinhar: two cars lined up at the start
        p.setBrush(amber);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(6, 8, 30, 12), 4, 4);
        p.drawRoundedRect(QRectF(6, 28, 30, 12), 4, 4);
        pen(Qt::black, 3);
        p.drawLine(40, 4, 40, 44);
        break;
    case 8: {  // Largada: a green light
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(12, 2, 24, 44), 6, 6);
        p.setBrush(QColor(0x40, 0x40, 0x40));
        p.drawEllipse(QRectF(17, 6, 14, 14));
        p.setBrush(QColor(0x30, 0xFF, 0x30));
        p.drawEllipse(QRectF(17, 28, 14, 14));
        break;
    }
    case 9:  // Fechar Pista: a barrier
        pen(grey, 3);
        p.drawLine(8, 14, 8, 44);
        p.drawLine(40, 14, 40, 44);
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(4 + i * 10, 16, 10, 10), i % 2 ? Qt::white : red);
        break;
    case 10:  // Ler Dados: arrows in a circle
        pen(green, 5);
        // Qt arc angles are in sixteenths of a degree. The arc starts at 30° and sweeps 280°,
        // leaving a 50° gap on the right, and the arrowhead meets the arc's start point at (38,
        // 16).
        p.drawArc(QRectF(8, 8, 32, 32), 30 * 16, 280 * 16);
        p.drawLine(36, 6, 38, 16);
        p.drawLine(38, 16, 28, 16);
        break;
    case 11:  // Check (tool button): a tick
    case 12:  // Check: a tick in a green circle
        // Indexes 11 and 12 share the tick; only the disk colour differs, dark grey for the tool
        // button and green for the check button.
        p.setBrush(index == 12 ? green : QColor(0x30, 0x30, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 4, 40, 40));
        pen(Qt::white, 6);
        p.drawLine(14, 25, 21, 33);
        p.drawLine(21, 33, 35, 15);
        break;
    // An unknown index gives a fully transparent pixmap, which is cached like any other.
    default:
        break;
    }
    return pm;
}

}  // namespace

QIcon imageList(int index)
{
    // Filled on demand; each index is painted once, on its first request, and never dropped.
    static QHash<int, QIcon> icons;
    auto it = icons.find(index);
    if (it == icons.end())
        it = icons.insert(index, QIcon(draw(index)));
    return *it;
}

}  // namespace look
