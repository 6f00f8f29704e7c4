#pragma once
// The outputs of a laid-out report. All of them draw the same Document, so
// what the operator previews is what the printer, the PDF and the HTML get.

#include "Report.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace rpt {

// Draws one page with the painter of a device of the given resolution,
// the page's top left corner at the painter's origin.
void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY);
// Draws every page on an open paged device (printer, PDF writer), starting a
// new page between them and giving each its own paper size.
bool paintDocument(const Document &doc, QPagedPaintDevice &device, QString *error = nullptr);

bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);

QString toHtml(const Document &doc);
bool writeHtml(const Document &doc, const QString &path, QString *error = nullptr);

// One page as a picture (samples, HTML pictures, quick looks).
QImage renderPage(const Page &page, double dpi = 150);

// Prints without a dialog on the named CUPS queue, or the default one when
// the name is empty. Returns false with a Portuguese message when there is no
// printer or the job cannot start.
bool printDirect(const Document &doc, const QString &printerName = QString(),
                 QString *error = nullptr, int copies = 1);
// Asks for printer and copies first (through the dialog seam); false when
// the operator cancels.
bool printWithDialog(const Document &doc, QWidget *parent, QString *error = nullptr);

struct PreviewOptions {
    bool savePdf = true;   // "Salvar PDF" in the toolbar
    bool saveHtml = false; // "Salvar HTML" in the toolbar
};
// The preview window (zoom, page through, print), shown modally through the
// dialog seam.
void preview(const Document &doc, QWidget *parent = nullptr,
             const PreviewOptions &options = PreviewOptions());

}  // namespace rpt
