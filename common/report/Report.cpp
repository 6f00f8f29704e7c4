/*
 * Lays out reports in millimetres. A Report's callbacks fill Bands with text, leader, image, line,
 * rectangle and custom items. layout() stacks these bands down the body area, starts new pages
 * with the column header repeated, and then adds each page's header and footer. Before placing a
 * band, prepare() measures and wraps its text on one fixed 1200-dpi reference device, grows cells
 * that need more room and moves lower items down. On roll paper no page break is taken, so there
 * is a single page that grows with its content.
 */
#include "Report.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <qrencode.h>

namespace rpt {

const char *const kDefaultFamily = "Liberation Sans";

namespace {

constexpr double kRefDpi = 1200.0;  // the PDF writer's resolution
constexpr double kEps = 0.01;        // mm

// Every measurement is taken on one high-resolution device with hinting off,
// so a layout measures the same whatever it is later rendered on.
const QImage &referenceDevice()
{
    // Built once, on first use; a 1×1 image is enough because only its resolution matters to the
    // font metrics.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(qRound(kRefDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kRefDpi / 0.0254));
        return img;
    }();
    return device;
}

// At 1200 dpi one millimetre is about 47.24 pixels, so a 472.44-pixel advance measures 10 mm.
double toMm(double devicePixels) { return devicePixels * 25.4 / kRefDpi; }
double toPx(double mm) { return mm * kRefDpi / 25.4; }

// A Line item's rectangle can be upside down when its end lies above its start, so top and bottom
// are the smaller and larger edge.
double itemTop(const Item &it) { return std::min(it.rect.top(), it.rect.bottom()); }
double itemBottom(const Item &it) { return std::max(it.rect.top(), it.rect.bottom()); }

void growItem(Item &it, double by)
{
    if (by <= 0)
        return;
    if (it.kind == Item::Line) {
        // a line only stretches along with a row when it is vertical
        if (qAbs(it.rect.left() - it.rect.right()) < kEps) {
            // The lower end is the one extended, so the line's upper end stays put whichever way
            // the line was drawn.
            if (it.rect.bottom() >= it.rect.top())
                it.rect.setBottom(it.rect.bottom() + by);
            else
                it.rect.setTop(it.rect.top() + by);
        }
        return;
    }
    // Every other kind grows downward from its top.
    it.rect.setHeight(it.rect.height() + by);
}

// Resolves the lines of every text and lets the band grow where a wrapped text
// needs more room; whatever sits below a grown cell moves down with it, so a
// long name never writes over the next row.
void prepare(Band &band)
{
    const int n = int(band.items.size());
    QVector<double> grow(n, 0.0);
    bool anyGrow = false;
    for (int i = 0; i < n; ++i) {
        Item &it = band.items[i];
        if (it.kind != Item::Text)
            continue;
        const double pad = it.style.padding;
        const double inner = std::max(0.0, it.rect.width() - 2 * pad);
        // The lines and their height are stored on the item, so painting and HTML reuse this exact
        // layout instead of measuring again.
        it.lineHeight = lineHeight(it.style);
        if (it.style.overflow == Overflow::Cut)
            it.lines = QStringList{cutText(it.text, it.style, inner)};
        else
            it.lines = wrapText(it.text, it.style, inner);
        const double needed = it.lines.size() * it.lineHeight + 2 * pad;
        // Only wrapped text that broke into more than one line grows; cut text, or a single line
        // too tall for its cell, keeps the given height.
        if (needed > it.rect.height() + kEps && it.style.overflow == Overflow::Wrap
            && it.lines.size() > 1) {
            grow[i] = needed - it.rect.height();
            anyGrow = true;
        } else if (it.rect.height() <= 0) {
            grow[i] = needed;  // a zero height means "as tall as the text"
            anyGrow = anyGrow || needed > 0;
        }
    }
    if (!anyGrow)
        return;

    // Items are visited by their top edge, and the stable sort keeps insertion order for equal
    // tops.
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return itemTop(band.items[a]) < itemTop(band.items[b]);
    });
    QVector<double> shift(n, 0.0);
    double extra = 0;
    // Each item moves down by the largest shift plus growth among items lying wholly above it, so
    // growth passes on down a column. Example: a cell at top 0 growing by 4, a row at top 10 below
    // it and a row further down: both rows move 4.
    for (int oj = 0; oj < n; ++oj) {
        const int j = order[oj];
        const double top = itemTop(band.items[j]);
        for (int oi = 0; oi < oj; ++oi) {
            const int i = order[oi];
            if (grow[i] > 0 && itemBottom(band.items[i]) <= top + kEps)
                shift[j] = std::max(shift[j], shift[i] + grow[i]);
            else if (itemBottom(band.items[i]) <= top + kEps)
                shift[j] = std::max(shift[j], shift[i]);
        }
    }
    // Cells of the same row (same top and bottom) keep one height, so frames
    // and separators stay aligned with the tallest cell.
    QVector<double> rowGrow(n, 0.0);
    for (int j = 0; j < n; ++j) {
        const Item &a = band.items[j];
        for (int i = 0; i < n; ++i) {
            const Item &b = band.items[i];
            if (grow[i] > 0 && qAbs(itemTop(a) - itemTop(b)) < kEps
                && qAbs(itemBottom(a) - itemBottom(b)) < kEps)
                rowGrow[j] = std::max(rowGrow[j], grow[i]);
        }
        // An item's own growth counts even when no other cell shares its row. A frame rectangle or
        // vertical line spanning exactly that row grows along with it.
        rowGrow[j] = std::max(rowGrow[j], grow[j]);
    }
    for (int j = 0; j < n; ++j) {
        Item &it = band.items[j];
        it.rect.translate(0, shift[j]);
        growItem(it, rowGrow[j]);
        // The band gains the largest shift plus own growth found among its items.
        extra = std::max(extra, shift[j] + grow[j]);
    }
    band.height += extra;
}

void place(QList<Item> &out, const Band &band, double x, double y)
{
    // Items are copied, so the band keeps band-relative coordinates and can be placed again, as
    // the column header is on every page.
    for (Item it : band.items) {
        it.rect.translate(x, y);
        out.append(it);
    }
}

}  // namespace

QFont Style::font() const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(isBold);
    f.setItalic(isItalic);
    // No hinting and no kerning, so widths depend only on the font and not on any device's pixel
    // grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double textWidth(const QString &text, const Style &style)
{
    return toMm(QFontMetricsF(style.font(), &referenceDevice()).horizontalAdvance(text));
}

double lineHeight(const Style &style)
{
    return toMm(QFontMetricsF(style.font(), &referenceDevice()).lineSpacing());
}

QStringList wrapText(const QString &text, const Style &style, double widthMm)
{
    const QFont font = style.font();
    QFontMetricsF fm(font, &referenceDevice());
    const double width = toPx(widthMm);
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        // A paragraph that fits, with half a pixel of tolerance, is kept whole, and empty
        // paragraphs stay as empty lines: "a\n\nb" gives three lines.
        if (fm.horizontalAdvance(para) <= width + 0.5) {
            out.append(para);
            continue;
        }
        QTextLayout layout(para, font, &referenceDevice());
        QTextOption opt;
        // Breaks at word boundaries when it can, and inside a word only when that word alone is
        // wider than the line.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Spaces left at the end of a broken line are dropped so right-aligned and centered
            // lines sit correctly.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            out.append(piece);
        }
        layout.endLayout();
    }
    return out;
}

QString cutText(const QString &text, const Style &style, double widthMm)
{
    QFontMetricsF fm(style.font(), &referenceDevice());
    // Half a pixel of tolerance, as in wrapText, so a text measured at exactly the width is not
    // cut by rounding.
    const double width = toPx(widthMm) + 0.5;
    // Only the first line counts; everything after a newline is dropped.
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    if (fm.horizontalAdvance(first) <= width)
        return first;
    // Binary search for the longest prefix that fits: lo always fits, and mid rounds up so the
    // loop ends. Example: 10 characters of which 6 fit: mid 5 fits (lo 5), mid 8 fails (hi 7), mid
    // 6 fits (lo 6), mid 7 fails (hi 6).
    int lo = 0, hi = int(first.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(first.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return first.left(lo);
}

QImage qrImage(const QString &data, int modulePixels)
{
    const QByteArray utf8 = data.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the data, at error
    // correction level M. On failure a null image is returned, which paintPage and toHtml skip.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return QImage();
    // Four white modules of quiet zone on each side; with modulePixels 4, a 21-module symbol
    // becomes (21 + 8) × 4 = 116 pixels square.
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * modulePixels;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Bit 0 of each module byte marks a dark module, which is painted as a modulePixels-square
    // block.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < modulePixels; ++dy)
                    for (int dx = 0; dx < modulePixels; ++dx)
                        img.setPixel((x + quiet) * modulePixels + dx,
                                     (y + quiet) * modulePixels + dy, qRgb(0, 0, 0));
    QRcode_free(code);
    return img;
}

Item &Band::add(Item::Kind kind, const QRectF &mm)
{
    Item it;
    it.kind = kind;
    it.rect = mm;
    items.append(it);
    // The returned reference points into items and stays valid only until the next add, which may
    // reallocate the list.
    return items.last();
}

Band &Band::text(const QRectF &mm, const QString &t, const Style &style)
{
    Item &it = add(Item::Text, mm);
    it.text = t;
    it.style = style;
    return *this;
}

Band &Band::leader(const QRectF &mm, const QString &caption, const QString &value,
                   const Style &captionStyle, const Style &valueStyle)
{
    Item &it = add(Item::Leader, mm);
    it.text = caption;
    it.value = value;
    it.style = captionStyle;
    it.valueStyle = valueStyle;
    it.penStyle = Qt::DotLine;
    return *this;
}

Band &Band::image(const QRectF &mm, const QImage &img, Qt::Alignment align)
{
    Item &it = add(Item::Image, mm);
    it.image = img;
    // The alignment goes into style.alignment, the field that fitted() reads when the image is
    // drawn.
    it.style.alignment = align;
    return *this;
}

Band &Band::qrCode(const QRectF &mm, const QString &data, Qt::Alignment align)
{
    return image(mm, qrImage(data), align);
}

Band &Band::line(const QPointF &from, const QPointF &to, double penMm, Qt::PenStyle pen)
{
    // QRectF(from, to) keeps from as top-left and to as bottom-right even when to lies above or to
    // the left of from, which is how a line keeps its direction.
    Item &it = add(Item::Line, QRectF(from, to));
    it.penWidth = penMm;
    it.penStyle = pen;
    return *this;
}

Band &Band::hline(double y, double x1, double x2, double penMm, Qt::PenStyle pen)
{
    return line(QPointF(x1, y), QPointF(x2, y), penMm, pen);
}

Band &Band::rect(const QRectF &mm, const Style &style, double penMm)
{
    Item &it = add(Item::Rect, mm);
    it.style = style;
    it.penWidth = penMm;
    return *this;
}

Band &Band::custom(const QRectF &mm, std::function<void(QPainter &, const QRectF &)> paint)
{
    add(Item::Custom, mm).paint = std::move(paint);
    return *this;
}

namespace {
PageSetup paper(double width, double height, const QMarginsF &margins, bool roll)
{
    PageSetup p;
    p.size = QSizeF(width, height);
    p.margins = margins;
    p.roll = roll;
    return p;
}
}  // namespace

PageSetup PageSetup::a4(const QMarginsF &margins) { return paper(210, 297, margins, false); }
// Roll pages start short and grow with their content.
PageSetup PageSetup::roll80(const QMarginsF &margins) { return paper(80, 20, margins, true); }
PageSetup PageSetup::roll57(const QMarginsF &margins) { return paper(57, 20, margins, true); }

QStringList Document::texts() const
{
    // Collects every printed string in page order: the wrapped lines of texts and both halves of
    // leaders. Images, lines, rectangles and custom items add nothing.
    QStringList out;
    for (const Page &p : pages)
        for (const Item &it : p.items) {
            if (it.kind == Item::Text)
                out += it.lines.isEmpty() ? QStringList{it.text} : it.lines;
            else if (it.kind == Item::Leader)
                out << it.text << it.value;
        }
    return out;
}

Document Report::layout() const
{
    Document doc;
    doc.title = title;
    const double left = page.margins.left();
    const double top = page.margins.top();

    // Page bands receive the page number and page count, so they are built again for each page and
    // prepared each time, since their text may change.
    auto pageBand = [](const PageFn &fn, const PageInfo &info) {
        Band b;
        if (fn)
            fn(b, info);
        prepare(b);
        return b;
    };
    auto build = [](const BandFn &fn) {
        Band b;
        fn(b);
        prepare(b);
        return b;
    };

    // Page header and footer keep the height they have on the first page.
    const Band header0 = pageBand(pageHeader, PageInfo{1, 1});
    const Band footer0 = pageBand(pageFooter, PageInfo{1, 1});
    // A header or footer hidden on the first page reserves no room. These two heights fix the body
    // area for every page.
    const double headerH = pageHeader && header0.visible ? header0.height : 0;
    const double footerH = pageFooter && footer0.visible ? footer0.height : 0;
    const double bodyTop = top + headerH;
    const double bodyBottom = page.size.height() - page.margins.bottom() - footerH;

    QList<QList<Item>> bodies;
    QList<double> bodyEnds;
    double y = bodyTop;
    double pageStart = bodyTop;  // where rows start on the current page
    Band colHeader;
    if (columnHeader)
        colHeader = build(columnHeader);

    // Opens a new body, puts y back at the body's top and repeats the column header there.
    auto startPage = [&]() {
        bodies.append(QList<Item>());
        bodyEnds.append(bodyTop);
        y = bodyTop;
        if (columnHeader && colHeader.visible) {
            place(bodies.last(), colHeader, left, y);
            y += colHeader.height;
        }
        pageStart = y;
    };
    // Breaks the page only when the band overflows the body and something already stands on this
    // page below the column header. A band taller than a whole page is placed anyway and runs past
    // the bottom.
    auto put = [&](Band &b) {
        if (!b.visible)
            return;
        prepare(b);
        if (!page.roll && y + b.height > bodyBottom + kEps && y > pageStart + kEps)
            startPage();
        place(bodies.last(), b, left, y);
        y += b.height;
        // bodyEnds keeps the lowest point of each page; a roll page's length and footer position
        // come from it.
        bodyEnds.last() = y;
    };
    auto putFn = [&](const BandFn &fn) {
        if (!fn)
            return;
        Band b;
        fn(b);
        put(b);
    };
    auto putRow = [&](const RowFn &fn, int row) {
        if (!fn)
            return;
        Band b;
        fn(b, row);
        put(b);
    };

    bodies.append(QList<Item>());
    bodyEnds.append(bodyTop);
    putFn(titleBand);
    // A copy is passed because put takes a band it may change, while colHeader must stay as it is
    // for later pages.
    if (columnHeader && colHeader.visible) {
        Band c = colHeader;
        put(c);
    }
    // Set after the title and column header, so the first row stays on the first page even when it
    // does not fit.
    pageStart = y;

    const int levels = int(groups.size());
    QStringList keys(levels);
    for (int row = 0; row < rowCount; ++row) {
        // changed ends as the outermost group level whose key differs from the previous row, with
        // every level counting as changed on row 0; levels means no group changed. Example with
        // two levels: a new outer key gives 0, a new inner key alone gives 1.
        int changed = levels;
        for (int l = 0; l < levels; ++l) {
            const QString k = groups[l].key ? groups[l].key(row) : QString();
            if (row == 0 || k != keys[l]) {
                changed = std::min(changed, l);
            }
            keys[l] = k;
        }
        // The changed groups' footers close innermost first, with the previous row, before the new
        // groups' headers open.
        if (row > 0)
            for (int l = levels - 1; l >= changed; --l)
                putRow(groups[l].footer, row - 1);
        // A group's heads stay on the page of its first row.
        QList<Band> block;
        double blockHeight = 0;
        auto add = [&](const RowFn &fn) {
            if (!fn)
                return;
            Band b;
            fn(b, row);
            if (!b.visible)
                return;
            prepare(b);
            blockHeight += b.height;
            block.append(b);
        };
        for (int l = changed; l < levels; ++l)
            add(groups[l].header);
        add(detail);
        // When headers come with the detail row, the whole block moves to a new page if it would
        // overflow, so a header never sits alone at a page's bottom. Each band's own check in put
        // still applies after that.
        if (block.size() > 1 && !page.roll && y + blockHeight > bodyBottom + kEps && y > pageStart + kEps)
            startPage();
        for (Band &b : block)
            put(b);
    }
    // After the last row every group is closed, innermost first.
    if (rowCount > 0)
        for (int l = levels - 1; l >= 0; --l)
            putRow(groups[l].footer, rowCount - 1);
    putFn(summary);

    const int count = int(bodies.size());
    for (int i = 0; i < count; ++i) {
        Page pg;
        const PageInfo info{i + 1, count};
        // A fixed page puts the footer at the bottom of the body area. A roll page puts it right
        // after its content and is sized to that, never shorter than the setup's starting height.
        // Example: roll80 with content ending at 95 mm, a 10 mm footer and a 5 mm bottom margin
        // gives an 80×110 mm page.
        const double end = page.roll ? bodyEnds[i] : bodyBottom;
        pg.size = page.roll
                      ? QSizeF(page.size.width(),
                               std::max(page.size.height(), end + footerH + page.margins.bottom()))
                      : page.size;
        if (pageHeader) {
            const Band h = pageBand(pageHeader, info);
            if (h.visible)
                place(pg.items, h, left, top);
        }
        // Header items come first in the list, then the body, then the footer, which is the order
        // paintPage draws them in.
        pg.items += bodies[i];
        if (pageFooter) {
            const Band f = pageBand(pageFooter, info);
            if (f.visible)
                place(pg.items, f, left, end);
        }
        doc.pages.append(pg);
    }
    return doc;
}

}  // namespace rpt
