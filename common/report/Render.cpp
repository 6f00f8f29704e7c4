/*
 * Draws a laid-out report Document, whose item positions are all in millimetres, onto printers,
 * PDF files, images and HTML. paintPage converts each item's rectangle to device pixels through
 * Scale and draws it according to its kind. paintDocument feeds every page to a paged device, and
 * writePdf, printDirect, printWithDialog and the preview dialog all go through it. toHtml rebuilds
 * the same geometry as absolutely positioned elements measured in millimetres and gathers a page's
 * lines and leader dots into one SVG overlay. Both file writers go through QSaveFile, so a failed
 * write leaves any existing file in place.
 */
#include "Render.h"

#include "Dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <algorithm>

namespace rpt {

namespace {

// Millimetre-to-pixel factors for one device: dots per inch divided by 25.4, so at 1200 dpi one
// millimetre is about 47.24 pixels.
struct Scale {
    double kx, ky;  // device pixels per mm
    QRectF r(const QRectF &mm) const
    {
        return QRectF(mm.left() * kx, mm.top() * ky, mm.width() * kx, mm.height() * ky);
    }
    QPointF p(const QPointF &mm) const { return QPointF(mm.x() * kx, mm.y() * ky); }
};

// Largest rectangle with the picture's aspect ratio that fits inside box, placed by the alignment
// flags, with left and top as the default. An empty picture size gets the whole box. Example: a
// 100×50 picture in a 40×40 box scales to 40×20, and AlignVCenter puts its top 10 below the box's
// top.
QRectF fitted(const QRectF &box, const QSizeF &picture, Qt::Alignment align)
{
    if (picture.isEmpty())
        return box;
    QSizeF s = picture.scaled(box.size(), Qt::KeepAspectRatio);
    double x = box.left(), y = box.top();
    if (align & Qt::AlignHCenter)
        x += (box.width() - s.width()) / 2;
    else if (align & Qt::AlignRight)
        x += box.width() - s.width();
    if (align & Qt::AlignVCenter)
        y += (box.height() - s.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += box.height() - s.height();
    return QRectF(QPointF(x, y), s);
}

void drawFrames(QPainter &p, const Scale &s, const QRectF &mm, int frames, double penMm)
{
    if (!frames)
        return;
    // The width converts the frame's millimetres to device pixels and is never thinner than one
    // pixel, so hairlines still print; the x factor serves both directions.
    p.setPen(QPen(Qt::black, std::max(1.0, penMm * s.kx)));
    const QRectF r = s.r(mm);
    if (frames & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frames & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frames & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frames & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// First line's top inside a cell, by the cell's vertical alignment.
double blockTop(const Item &it)
{
    const double pad = it.style.padding;
    const double block = it.lines.size() * it.lineHeight;
    const double room = it.rect.height() - 2 * pad;
    // The block is centered or bottom-aligned within the padded room, but never starts above the
    // top padding when it is taller than the room. Example: room 10 with two lines of 4 puts a
    // centered block at pad + 1.
    if (it.style.alignment & Qt::AlignVCenter)
        return it.rect.top() + pad + std::max(0.0, (room - block) / 2);
    if (it.style.alignment & Qt::AlignBottom)
        return it.rect.top() + pad + std::max(0.0, room - block);
    return it.rect.top() + pad;
}

// Items that prepare() never laid out have no lines, so their raw text is drawn as a single line.
QStringList linesOf(const Item &it) { return it.lines.isEmpty() ? QStringList{it.text} : it.lines; }

// The leader's dots run between the caption and the value, on the text's
// baseline.
struct LeaderGeometry {
    double captionEnd, valueStart, baseline;
};
LeaderGeometry leaderGeometry(const Item &it)
{
    // The taller of the caption's and value's line heights is centered in the rectangle, and the
    // baseline sits 78% of the way down that line. The 0.8 mm keeps the dots clear of both texts.
    const double lh = std::max(lineHeight(it.style), lineHeight(it.valueStyle));
    const double top = it.rect.top() + std::max(0.0, (it.rect.height() - lh) / 2);
    return LeaderGeometry{it.rect.left() + textWidth(it.text, it.style) + 0.8,
                          it.rect.right() - textWidth(it.value, it.valueStyle) - 0.8,
                          top + lh * 0.78};
}

}  // namespace

void paintPage(QPainter &p, const Page &page, double dpiX, double dpiY)
{
    // Item rectangles stay in millimetres until each drawing call converts them through s. The
    // save/restore pair leaves the caller's painter state as it was.
    const Scale s{dpiX / 25.4, dpiY / 25.4};
    p.save();
    for (const Item &it : page.items) {
        switch (it.kind) {
        case Item::Text: {
            if (it.style.background.isValid())
                p.fillRect(s.r(it.rect), it.style.background);
            p.setFont(it.style.font());
            p.setPen(it.style.color);
            // Only the horizontal alignment is passed on, because blockTop already chose the
            // vertical placement; each line is drawn top-aligned in its own line-high cell.
            const int h = int(it.style.alignment & Qt::AlignHorizontal_Mask);
            const QStringList lines = linesOf(it);
            // A zero lineHeight means the item was never prepared, so the height is measured here
            // from the item's style.
            const double lh = it.lineHeight > 0 ? it.lineHeight : lineHeight(it.style);
            double y = blockTop(it);
            for (const QString &line : lines) {
                QRectF cell(it.rect.left() + it.style.padding, y,
                            it.rect.width() - 2 * it.style.padding, lh);
                p.drawText(s.r(cell), h | Qt::AlignTop | Qt::TextDontClip, line);
                y += lh;
            }
            drawFrames(p, s, it.rect, it.style.frames, it.penWidth);
            break;
        }
        case Item::Leader: {
            const LeaderGeometry g = leaderGeometry(it);
            p.setPen(it.style.color);
            p.setFont(it.style.font());
            // Caption and value are both drawn across the whole rectangle, one aligned left and
            // the other right, each in its own font.
            p.drawText(s.r(it.rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, it.text);
            p.setFont(it.valueStyle.font());
            p.drawText(s.r(it.rect), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                       it.value);
            // No dots are drawn when the caption and value meet or overlap.
            if (g.valueStart > g.captionEnd) {
                QPen pen(Qt::black, std::max(1.0, it.penWidth * s.kx), Qt::DotLine);
                p.setPen(pen);
                p.drawLine(s.p(QPointF(g.captionEnd, g.baseline)),
                           s.p(QPointF(g.valueStart, g.baseline)));
            }
            break;
        }
        case Item::Image:
            if (!it.image.isNull())
                p.drawImage(fitted(s.r(it.rect), it.image.size(), it.style.alignment), it.image);
            break;
        case Item::Line:
            p.setPen(QPen(Qt::black, std::max(1.0, it.penWidth * s.kx), it.penStyle));
            // A line item keeps its end points as the rectangle's top-left and bottom-right
            // corners, so a line drawn upward or leftward keeps its direction.
            p.drawLine(s.p(it.rect.topLeft()), s.p(it.rect.bottomRight()));
            break;
        case Item::Rect:
            if (it.style.background.isValid())
                p.fillRect(s.r(it.rect), it.style.background);
            drawFrames(p, s, it.rect, it.style.frames, it.penWidth);
            break;
        case Item::Custom:
            if (it.paint) {
                // The callback gets its rectangle in device pixels and may change the painter
                // freely; save/restore undoes that before the next item.
                p.save();
                it.paint(p, s.r(it.rect));
                p.restore();
            }
            break;
        }
    }
    p.restore();
}

bool paintDocument(const Document &doc, QPagedPaintDevice &device, QString *error)
{
    // An empty document fails before the device is touched, so no blank page is produced.
    if (doc.pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("O relatório não tem páginas.");
        return false;
    }
    // Zero margins make the items' millimetre coordinates start at the paper's edge; the first
    // page's size applies until a page with a different size.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device.setPageSize(QPageSize(doc.pages.first().size, QPageSize::Millimeter));
    QPainter p;
    if (!p.begin(&device)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            // The size changes only between pages that differ, as roll pages of different lengths
            // do. It is set before newPage() so that the new page gets it.
            if (doc.pages[i].size != doc.pages[i - 1].size)
                device.setPageSize(QPageSize(doc.pages[i].size, QPageSize::Millimeter));
            device.newPage();
        }
        // The logical resolution is the scale of the painter's coordinates, which is what Scale
        // needs to turn millimetres into pixels.
        paintPage(p, doc.pages[i], device.logicalDpiX(), device.logicalDpiY());
    }
    // The result of end() becomes the return value, and its failure leaves no error text.
    return p.end();
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    // Written aside and renamed at the commit, which a full disk fails: a
    // cut PDF never takes the place of a report.
    QSaveFile file(path);
    // Reports the file's own error text; used after both the open and the commit.
    auto fail = [&] {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    {
        // The writer lives in its own scope, so its destructor finishes the PDF inside file before
        // commit() runs.
        QPdfWriter writer(&file);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("velarda"));
        // 1200 dpi is the resolution of the reference device that Report.cpp measures text on.
        writer.setResolution(1200);
        // A painting failure returns without a commit, so QSaveFile discards the partial file;
        // paintDocument has already set the error text.
        if (!paintDocument(doc, writer, error))
            return false;
    }
    if (!file.commit())
        return fail();
    return true;
}

QImage renderPage(const Page &page, double dpi)
{
    // The size is rounded up so the last partial pixel is kept: an A4 page at 150 dpi gives
    // 1241×1754.
    const QSize size(qCeil(page.size.width() * dpi / 25.4), qCeil(page.size.height() * dpi / 25.4));
    QImage img(size, QImage::Format_RGB32);
    // QImage derives its logical dpi from these values, and fonts in points are scaled by it, so
    // text matches the millimetre geometry.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Filled white because an RGB32 image starts with uninitialised pixels.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page, dpi, dpi);
    return img;
}

namespace {

// Two decimals keep sub-millimetre positions: 3.5 becomes "3.50mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// The picture is embedded as base64 PNG data inside the HTML, so the file needs no side files.
QString dataUri(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Builds the CSS font shorthand: optional italic and bold prefixes, the size in points, the family
// with Arial and sans-serif as fallbacks, then the colour. Example: bold 10 pt black gives
// "font:bold 10pt '<family>',Arial,sans-serif;color:#000000".
QString fontCss(const Style &st)
{
    return QStringLiteral("font:%1%2%3pt '%4',Arial,sans-serif;color:%5")
        .arg(st.isItalic ? QStringLiteral("italic ") : QString(),
             st.isBold ? QStringLiteral("bold ") : QString(), QString::number(st.pointSize),
             st.family, st.color.name());
}

// One border declaration for each frame side that is set; a zero frames value gives an empty
// string.
QString frameCss(int frames, double penMm)
{
    QString css;
    const QString b = QStringLiteral(":%1 solid #000;").arg(mm(penMm));
    if (frames & FrameLeft)
        css += QStringLiteral("border-left") + b;
    if (frames & FrameTop)
        css += QStringLiteral("border-top") + b;
    if (frames & FrameRight)
        css += QStringLiteral("border-right") + b;
    if (frames & FrameBottom)
        css += QStringLiteral("border-bottom") + b;
    return css;
}

QString box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// Coordinates are written as plain numbers because the overlay's viewBox is the page in
// millimetres. Every non-solid pen style gets the same dash pattern.
QString svgLine(const QPointF &a, const QPointF &b, double pen, Qt::PenStyle style)
{
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000\" "
                          "stroke-width=\"%5\"%6/>")
        .arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y()).arg(pen)
        .arg(style == Qt::SolidLine ? QString() : QStringLiteral(" stroke-dasharray=\"0.3 0.6\""));
}

}  // namespace

QString toHtml(const Document &doc)
{
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n"
        "body{background:#888;margin:0}\n"
        ".page{position:relative;background:#fff;margin:8mm auto;overflow:hidden;"
        "page-break-after:always}\n"
        ".page div,.page img,.page svg{position:absolute;box-sizing:border-box;margin:0}\n"
        ".page div{white-space:pre;line-height:1}\n"
        "@media print{body{background:#fff}.page{margin:0}}\n"
        "</style></head><body>\n")
             .arg(doc.title.toHtmlEscaped());
    // Each page becomes a fixed-size white div, and all items inside it are positioned absolutely
    // from the page's corner.
    for (const Page &page : doc.pages) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                 .arg(mm(page.size.width()), mm(page.size.height()));
        // Lines and leader dots collect here and go into one SVG added after the page's other
        // items, so they draw on top of them.
        QString svg;
        for (const Item &it : page.items) {
            switch (it.kind) {
            case Item::Text: {
                // AlignHCenter is tested before AlignRight; any other alignment, justified
                // included, becomes left.
                const QString align = (it.style.alignment & Qt::AlignHCenter) ? QStringLiteral("center")
                                      : (it.style.alignment & Qt::AlignRight) ? QStringLiteral("right")
                                                                              : QStringLiteral("left");
                // A background or frame becomes a separate empty div under the text, so each text
                // line can keep its own box.
                if (it.style.frames || it.style.background.isValid())
                    h += QStringLiteral("<div style=\"%1%2%3\"></div>\n")
                             .arg(box(it.rect), frameCss(it.style.frames, it.penWidth),
                                  it.style.background.isValid()
                                      ? QStringLiteral("background:") + it.style.background.name()
                                      : QString());
                // The lines use the same blockTop and line height as paintPage, one div per line,
                // so the HTML breaks exactly where the print does.
                double y = blockTop(it);
                const double lh = it.lineHeight > 0 ? it.lineHeight : lineHeight(it.style);
                for (const QString &line : linesOf(it)) {
                    QRectF cell(it.rect.left() + it.style.padding, y,
                                it.rect.width() - 2 * it.style.padding, lh);
                    h += QStringLiteral("<div style=\"%1%2;text-align:%3;line-height:%4\">%5</div>\n")
                             .arg(box(cell), fontCss(it.style), align, mm(lh), line.toHtmlEscaped());
                    y += lh;
                }
                break;
            }
            case Item::Leader: {
                const LeaderGeometry g = leaderGeometry(it);
                // The caption and value share the item's box, one pushed to each end by flexbox,
                // matching paintPage's left and right alignment.
                h += QStringLiteral("<div style=\"%1%2;display:flex;align-items:center\">%3</div>\n")
                         .arg(box(it.rect), fontCss(it.style), it.text.toHtmlEscaped());
                h += QStringLiteral("<div style=\"%1%2;display:flex;align-items:center;"
                                    "justify-content:flex-end\">%3</div>\n")
                         .arg(box(it.rect), fontCss(it.valueStyle), it.value.toHtmlEscaped());
                if (g.valueStart > g.captionEnd)
                    svg += svgLine(QPointF(g.captionEnd, g.baseline), QPointF(g.valueStart, g.baseline),
                                   it.penWidth, Qt::DotLine);
                break;
            }
            case Item::Image:
                if (!it.image.isNull())
                    h += QStringLiteral("<img src=\"%1\" style=\"%2\">\n")
                             .arg(dataUri(it.image),
                                  box(fitted(it.rect, it.image.size(), it.style.alignment)));
                break;
            case Item::Line:
                svg += svgLine(it.rect.topLeft(), it.rect.bottomRight(), it.penWidth, it.penStyle);
                break;
            case Item::Rect:
                h += QStringLiteral("<div style=\"%1%2%3\"></div>\n")
                         .arg(box(it.rect), frameCss(it.style.frames, it.penWidth),
                              it.style.background.isValid()
                                  ? QStringLiteral("background:") + it.style.background.name()
                                  : QString());
                break;
            case Item::Custom: {
                // drawn once as a picture, at print quality
                const double dpi = 200;
                QImage img(qCeil(it.rect.width() * dpi / 25.4), qCeil(it.rect.height() * dpi / 25.4),
                           QImage::Format_ARGB32);
                img.setDotsPerMeterX(qRound(dpi / 0.0254));
                img.setDotsPerMeterY(qRound(dpi / 0.0254));
                // The ARGB32 picture is filled transparent, so whatever the callback leaves
                // undrawn shows the page beneath.
                img.fill(Qt::transparent);
                {
                    QPainter p(&img);
                    p.setRenderHint(QPainter::Antialiasing);
                    // Unlike paintPage, this gives the callback pixel coordinates on its own
                    // picture, starting at the origin.
                    it.paint(p, QRectF(QPointF(0, 0), img.size()));
                }
                h += QStringLiteral("<img src=\"%1\" style=\"%2\">\n").arg(dataUri(img), box(it.rect));
                break;
            }
            }
        }
        // The overlay appears only when the page had lines or dots. Its CSS size and its viewBox
        // are both the page in millimetres, so one SVG unit is one millimetre.
        if (!svg.isEmpty())
            h += QStringLiteral("<svg style=\"left:0;top:0;width:%1;height:%2\" viewBox=\"0 0 %3 %4\">"
                                "%5</svg>\n")
                     .arg(mm(page.size.width()), mm(page.size.height()))
                     .arg(page.size.width()).arg(page.size.height()).arg(svg);
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

bool writeHtml(const Document &doc, const QString &path, QString *error)
{
    // Checked at the commit too: a full disk fails there, not at the open,
    // and must not leave a cut page behind that looks like the report.
    QSaveFile f(path);
    // The whole page is built before the file opens, and only a complete write followed by a
    // successful commit counts.
    const QByteArray bytes = toHtml(doc).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool printDirect(const Document &doc, const QString &printerName, QString *error, int copies)
{
    // An empty name means the system default; the chosen name must then belong to an installed
    // printer.
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        if (error)
            *error = name.isEmpty() ? QStringLiteral("Nenhuma impressora instalada.")
                                    : QStringLiteral("Impressora não encontrada: %1").arg(name);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    // Full page keeps the printer's own margins from shifting the origin; paintDocument also
    // zeroes the margins.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    // A copies value below one still prints once.
    printer.setCopyCount(std::max(1, copies));
    return paintDocument(doc, printer, error);
}

bool printWithDialog(const Document &doc, QWidget *parent, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    // Full page here too, so drawing starts at the paper's corner whichever printer the operator
    // picks.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    QPrintDialog dialog(&printer, parent);
    // A cancelled dialog returns false and leaves error untouched.
    if (dlg::exec(&dialog) != QDialog::Accepted)
        return false;
    return paintDocument(doc, printer, error);
}

void preview(const Document &doc, QWidget *parent, const PreviewOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    // The first page's size is set before the dialog opens so the preview starts on the right
    // paper; paintDocument sets the size again page by page.
    if (!doc.pages.isEmpty())
        printer.setPageSize(QPageSize(doc.pages.first().size, QPageSize::Millimeter));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("frmPreview"));
    dialog.setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualizar") : doc.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *pr) { paintDocument(doc, *pr); });
    // The save actions go into the first toolbar found in the dialog; without one the preview
    // still works, just without them.
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        auto saveAs = [&](const QString &filter, const QString &suffix, bool html) {
            QString file = dlg::seam().saveFileName(&dialog, QStringLiteral("Salvar como"),
                                                    doc.title + suffix, filter);
            if (file.isEmpty())
                return;
            // A name typed without the suffix gets it appended; the comparison ignores case, so
            // "REL.PDF" is kept as it is.
            if (!file.endsWith(suffix, Qt::CaseInsensitive))
                file += suffix;
            QString err;
            // A failure is shown to the operator over the preview; a success shows nothing.
            const bool ok = html ? writeHtml(doc, file, &err) : writePdf(doc, file, &err);
            if (!ok)
                dlg::error(&dialog, err);
        };
        if (options.savePdf) {
            QAction *a = bar->addAction(QStringLiteral("Salvar PDF"));
            a->setObjectName(QStringLiteral("actSalvarPDF"));
            QObject::connect(a, &QAction::triggered, &dialog,
                             [=] { saveAs(QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"), false); });
        }
        if (options.saveHtml) {
            QAction *a = bar->addAction(QStringLiteral("Salvar HTML"));
            a->setObjectName(QStringLiteral("actSalvarHTML"));
            QObject::connect(a, &QAction::triggered, &dialog,
                             [=] { saveAs(QStringLiteral("HTML (*.html)"), QStringLiteral(".html"), true); });
        }
    }
    dlg::exec(&dialog);
}

}  // namespace rpt
