#pragma once
// A small banded report engine. A report is one function that declares its
// bands; the engine lays them out on pages (A4 or roll paper that grows to fit)
// and the result is rendered the same way to PDF, printer, preview and HTML.
//
// Every position and size is in millimetres, measured from the paper's top
// left corner for pages and from the band's top left corner (inside the left
// margin) for band items. px() converts the 96-dpi design units of the old
// layouts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace rpt {

// 96-dpi design units (the old layouts' pixels) to millimetres.
constexpr double px(double designPixels) { return designPixels * 25.4 / 96.0; }

// Liberation Sans has Arial's metrics, so layouts keep their widths.
extern const char *const kDefaultFamily;

enum Frame { NoFrame = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
             FrameAll = 15 };

// How a text that is wider than its cell is handled: Wrap grows the cell (and
// its band) downwards, Cut keeps one line and drops what does not fit.
enum class Overflow { Wrap, Cut };

struct Style {
    QString family = QString::fromLatin1(kDefaultFamily);
    double pointSize = 9;
    bool isBold = false;
    bool isItalic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int frames = NoFrame;
    Overflow overflow = Overflow::Wrap;
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    double padding = 0;  // mm inside the frame

    Style &size(double pt) { pointSize = pt; return *this; }
    Style &bold(bool on = true) { isBold = on; return *this; }
    Style &italic(bool on = true) { isItalic = on; return *this; }
    Style &left() { alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft; return *this; }
    Style &center() { alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter; return *this; }
    Style &right() { alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight; return *this; }
    Style &vcenter() { alignment = (alignment & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter; return *this; }
    Style &frame(int f = FrameAll) { frames = f; return *this; }
    Style &cut() { overflow = Overflow::Cut; return *this; }
    Style &wrap() { overflow = Overflow::Wrap; return *this; }
    Style &pad(double mm) { padding = mm; return *this; }
    Style &ink(const QColor &c) { color = c; return *this; }
    Style &fill(const QColor &c) { background = c; return *this; }

    QFont font() const;
};

// One thing drawn on a page. Band items are relative to their band; items of
// a laid-out page are absolute.
struct Item {
    enum Kind { Text, Image, Line, Rect, Leader, Custom };
    Kind kind = Text;
    QRectF rect;               // mm; for Line: from topLeft to bottomRight
    QString text;              // Text; Leader: the caption
    QString value;             // Leader: the right-aligned value
    Style style;               // Text, Leader caption, Rect frame/fill
    Style valueStyle;          // Leader value
    QStringList lines;         // Text after layout (wrapped or cut)
    double lineHeight = 0;     // mm, after layout
    QImage image;
    double penWidth = 0.2;     // mm, Line / Rect / Leader dots
    Qt::PenStyle penStyle = Qt::SolidLine;
    // Custom: draws into the given rectangle in device coordinates (a chart,
    // a hand-drawn picture).
    std::function<void(QPainter &, const QRectF &)> paint;
};

class Band {
public:
    explicit Band(double heightMm = 0) : height(heightMm) {}

    Band &text(const QRectF &mm, const QString &text, const Style &style = Style());
    // Caption on the left, value on the right, a dotted line between them.
    Band &leader(const QRectF &mm, const QString &caption, const QString &value,
                 const Style &captionStyle = Style(), const Style &valueStyle = Style());
    // The picture is scaled into the rectangle keeping its proportions,
    // placed by the alignment. A null image draws nothing.
    Band &image(const QRectF &mm, const QImage &image, Qt::Alignment align = Qt::AlignCenter);
    Band &qrCode(const QRectF &mm, const QString &data, Qt::Alignment align = Qt::AlignCenter);
    Band &line(const QPointF &fromMm, const QPointF &toMm, double penMm = 0.2,
               Qt::PenStyle pen = Qt::SolidLine);
    Band &hline(double yMm, double x1Mm, double x2Mm, double penMm = 0.2,
                Qt::PenStyle pen = Qt::SolidLine);
    Band &rect(const QRectF &mm, const Style &style = Style().frame(), double penMm = 0.2);
    Band &custom(const QRectF &mm, std::function<void(QPainter &, const QRectF &)> paint);

    double height;            // mm; grows when wrapped text needs more room
    bool visible = true;      // a hidden band takes no room
    QList<Item> items;

private:
    Item &add(Item::Kind kind, const QRectF &mm);
};

struct PageInfo {
    int page = 1;     // 1-based
    int pageCount = 1;
};

struct PageSetup {
    QSizeF size{210, 297};     // mm; for roll paper the height is the minimum
    QMarginsF margins{6, 6, 6, 6};
    bool roll = false;         // one page that grows to fit everything

    double contentWidth() const { return size.width() - margins.left() - margins.right(); }

    static PageSetup a4(const QMarginsF &margins = QMarginsF(6, 6, 6, 6));
    static PageSetup roll80(const QMarginsF &margins = QMarginsF(7, 7, 2, 4));
    static PageSetup roll57(const QMarginsF &margins = QMarginsF(1, 0, 2, 4));
};

struct Page {
    QSizeF size;
    QList<Item> items;
};

struct Document {
    QString title;
    QList<Page> pages;
    // Every text of every page in drawing order, for checks and searches.
    QStringList texts() const;
    void append(const Document &other) { pages += other.pages; }
};

using BandFn = std::function<void(Band &)>;
using RowFn = std::function<void(Band &, int row)>;
using PageFn = std::function<void(Band &, const PageInfo &)>;

struct Group {
    std::function<QString(int row)> key;  // a new group starts when the key changes
    RowFn header;                          // given the group's first row
    RowFn footer;                          // given the group's last row
};

class Report {
public:
    QString title;
    PageSetup page;

    PageFn pageHeader;     // every page, at the top margin
    BandFn titleBand;      // first page, below the page header
    BandFn columnHeader;   // every page, above the rows
    QList<Group> groups;   // outermost first
    int rowCount = 0;
    RowFn detail;
    BandFn summary;        // after the last row
    PageFn pageFooter;     // every page, at the bottom margin

    // Detail rows from a list.
    template <typename T, typename F>
    void rows(const QList<T> &list, F perRow)
    {
        rowCount = int(list.size());
        detail = [list, perRow](Band &b, int i) { perRow(b, list.at(i)); };
    }

    Document layout() const;
};

// Text measurement on the engine's reference device, in millimetres.
double textWidth(const QString &text, const Style &style);
double lineHeight(const Style &style);
// Lines of a text set in a cell of the given width (wrapping at word
// boundaries, or anywhere when a word alone is too wide).
QStringList wrapText(const QString &text, const Style &style, double widthMm);
QString cutText(const QString &text, const Style &style, double widthMm);

// Encodes data as a QR code picture (black modules on white, 4-module quiet
// zone); a null image when the data cannot be encoded.
QImage qrImage(const QString &data, int modulePixels = 4);

}  // namespace rpt
