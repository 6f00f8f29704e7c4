/*
 * Lays out rpt::Report descriptions into Documents and checks the result both as data and as
 * written files. A Report supplies callbacks that fill Bands: page header and footer, title,
 * column header, group head and foot, detail rows and summary. layout() turns these into Pages of
 * positioned Items, which writePdf, writeHtml, preview and printDirect consume. groupedListing
 * builds the shared A4 listing, and each test chooses its row count. Written PDFs are read back
 * through pdftest as pages and lines, so the tests judge the output as well as the layout.
 */
#include "PdfText.h"
#include "Dialogs.h"
#include "FullDisk.h"
#include "Render.h"
#include "Report.h"

#include <QDialog>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

namespace {

// A listing of 120 cars in 12 groups of 10, with page numbers, column heads,
// group heads and feet, and a summary: enough for several A4 pages.
Report groupedListing(int rows)
{
    Report r;
    r.title = QStringLiteral("Listagem");
    r.page = PageSetup::a4();
    const double w = r.page.contentWidth();
    // w is taken once from the A4 content width, so the header, title and footer all span the
    // printable width.
    r.pageHeader = [w](Band &b, const PageInfo &) {
        b.height = 12;
        b.text(QRectF(0, 0, w, 8), QStringLiteral("LISTAGEM DE TESTE"), Style().size(14).bold().center());
    };
    r.titleBand = [w](Band &b) {
        b.height = 8;
        b.text(QRectF(0, 0, w, 6), QStringLiteral("Título só na primeira página"), Style().center());
    };
    r.columnHeader = [](Band &b) {
        b.height = 6;
        b.text(QRectF(0, 0, 20, 5), QStringLiteral("NUM"), Style().bold());
        b.text(QRectF(25, 0, 80, 5), QStringLiteral("Piloto"), Style().bold());
    };
    // The key maps rows 0–9 to "1", rows 10–19 to "2" and so on. Head and foot receive the row and
    // print the same number, so 120 rows make groups 1 to 12.
    r.groups.append(Group{
        [](int row) { return QString::number(row / 10 + 1); },
        [](Band &b, int row) {
            b.height = 7;
            b.text(QRectF(0, 1, 100, 5), QStringLiteral("Grupo %1").arg(row / 10 + 1), Style().bold());
        },
        [](Band &b, int row) {
            b.height = 6;
            b.text(QRectF(0, 0, 100, 5), QStringLiteral("Fim do grupo %1").arg(row / 10 + 1));
        }});
    r.rowCount = rows;
    r.detail = [](Band &b, int row) {
        b.height = 5;
        b.text(QRectF(0, 0, 20, 5), QStringLiteral("#%1").arg(row + 1));
        b.text(QRectF(25, 0, 80, 5), QStringLiteral("PILOTO %1").arg(row + 1));
    };
    // rows is captured so the summary states the listing's size, e.g. "Total Inscritos: 120".
    r.summary = [rows](Band &b) {
        b.height = 8;
        b.text(QRectF(0, 2, 100, 5), QStringLiteral("Total Inscritos: %1").arg(rows), Style().bold());
    };
    r.pageFooter = [w](Band &b, const PageInfo &p) {
        b.height = 6;
        b.hline(0, 0, w);
        // The footer needs the final page count, as in "Pag.: 2/3", so it can only be drawn once
        // the page total is known.
        b.text(QRectF(0, 1, w, 5), QStringLiteral("Pag.: %1/%2").arg(p.page).arg(p.pageCount),
               Style().right());
    };
    return r;
}

}  // namespace

class TstReportEngine : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.filePath(name); }

private slots:
    void paginationKeepsEveryRowGroupAndPageNumberInOrder()
    {
        // 120 rows of 5 plus 12 heads of 7 and 12 feet of 6 make 756 of body height. That cannot
        // fit on two 297-high A4 pages.
        const Document doc = groupedListing(120).layout();
        QVERIFY(doc.pages.size() >= 3);
        const QString pdf = path("grupos.pdf");
        QString err;
        QVERIFY2(writePdf(doc, pdf, &err), qPrintable(err));
        const QStringList pages = pdftest::pages(pdf);
        // The PDF must hold exactly the pages the layout made.
        QCOMPARE(pages.size(), doc.pages.size());

        // These counters track the next row, head and foot expected. At each row, its head must
        // already have been seen and its foot not yet: for row 11 (group 2), nextGroup is 3 and
        // nextFoot is 2.
        int nextRow = 1, nextGroup = 1, nextFoot = 1;
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList ls = pdftest::lines(pages[i]);
            QCOMPARE(pdftest::find(ls, {"LISTAGEM DE TESTE"}), 0);
            // Every page ends with its own footer, "Pag.: i/total".
            QCOMPARE(ls.last().trimmed(), QStringLiteral("Pag.: %1/%2").arg(i + 1).arg(pages.size()));
            QVERIFY2(pdftest::find(ls, {"NUM", "Piloto"}) >= 0, "column heads on every page");
            // The title band shows on the first page only.
            QCOMPARE(pdftest::find(ls, {"primeira"}) >= 0, i == 0);
            // a group head never ends a page away from its first row
            QVERIFY2(!ls[ls.size() - 2].trimmed().startsWith("Grupo "), qPrintable(ls[ls.size() - 2]));
            for (const QString &l : ls) {
                const QString t = l.trimmed();
                if (t.startsWith('#')) {
                    QVERIFY2(t.startsWith(QStringLiteral("#%1 ").arg(nextRow))
                                 && t.endsWith(QStringLiteral(" PILOTO %1").arg(nextRow)), qPrintable(t));
                    // a group's rows come after its head and before its foot
                    QCOMPARE(nextGroup - 1, (nextRow - 1) / 10 + 1);
                    QCOMPARE(nextFoot, (nextRow - 1) / 10 + 1);
                    ++nextRow;
                } else if (t.startsWith("Grupo ")) {
                    QCOMPARE(t, QStringLiteral("Grupo %1").arg(nextGroup++));
                } else if (t.startsWith("Fim do grupo")) {
                    QCOMPARE(t, QStringLiteral("Fim do grupo %1").arg(nextFoot));
                    // A foot may come only after its group's last row: "Fim do grupo 3" requires
                    // row 30 to be done.
                    QCOMPARE(nextRow - 1, nextFoot * 10);
                    ++nextFoot;
                }
            }
        }
        // 120 rows and 12 groups leave the counters at 121, 13 and 13.
        QCOMPARE(nextRow, 121);
        QCOMPARE(nextGroup, 13);
        QCOMPARE(nextFoot, 13);
        const QStringList last = pdftest::lines(pages.last());
        // The summary must follow the last group's foot. Below, every body text must end at or
        // above 297 − 6 − 6, with 0.01 allowed for rounding. Footer texts, which start with
        // "Pag.:", are exempt.
        QVERIFY(pdftest::find(last, {"Total Inscritos: 120"}) > pdftest::find(last, {"Fim do grupo 12"}));

        // nothing of the body runs into the footer's room
        for (const Page &p : doc.pages)
            for (const Item &it : p.items)
                if (it.kind == Item::Text && !it.text.startsWith("Pag.:"))
                    QVERIFY2(it.rect.bottom() <= 297 - 6 - 6 + 0.01, qPrintable(it.text));
    }

    void emptyListStillPrintsHeadersFootersAndSummary()
    {
        // With no rows the listing is a single page with header, column heads, summary and footer.
        // No group head appears, because no row produces a key.
        const Document doc = groupedListing(0).layout();
        QCOMPARE(doc.pages.size(), 1);
        const QStringList t = doc.texts();
        for (const char *s : {"LISTAGEM DE TESTE", "NUM", "Total Inscritos: 0", "Pag.: 1/1"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        QVERIFY(!t.join('|').contains("Grupo"));
    }

    void longTextWrapsOrCutsWithoutOverprintingTheNextRow()
    {
        Report r;
        r.page = PageSetup::roll57();
        const double w = r.page.contentWidth();
        const QStringList names{QStringLiteral("JOÃO D'ÁVILA MAXIMILIANO DE ALCÂNTARA E SOUZA BRAGANÇA"),
                                QStringLiteral("SEGUNDA LINHA")};
        // rows() fills the band once per name. The height is set to 4, then to 8 after the texts.
        // The second text sits at 4 and must move down when the name above it wraps.
        r.rows(names, [w](Band &b, const QString &name) {
            b.height = 4;
            b.text(QRectF(0, 0, w, 4), name, Style().size(9).bold());
            b.text(QRectF(0, 4, w, 4), QStringLiteral("logo abaixo"), Style().size(8));
            b.height = 8;
        });
        // The column header supplies items 0 and 1 (its two cells) and item 2 (the rule). The
        // detail texts and the summary follow.
        r.columnHeader = [](Band &b) {
            // a framed row: the short cell keeps the height of its wrapped neighbour
            b.height = 5;
            // The 30-wide framed cell wraps, and the 20-wide "X" cell beside it must take the same
            // grown height. The rule drawn at 5 moves to the row's new bottom.
            b.text(QRectF(0, 0, 30, 5), QStringLiteral("CABEÇALHO QUE NÃO CABE NA LARGURA"), Style().frame());
            b.text(QRectF(30, 0, 20, 5), QStringLiteral("X"), Style().frame());
            b.hline(5, 0, 50);
        };
        r.summary = [w](Band &b) {
            b.height = 4;
            // Style().cut() keeps a single line, cut short of the full text so that it fits the
            // width (with 0.05 of slack).
            b.text(QRectF(0, 0, w, 4), QStringLiteral("CORTADO: ") + QString(40, 'W'), Style().cut());
        };
        const Document doc = r.layout();
        QCOMPARE(doc.pages.size(), 1);
        QList<Item> items = doc.pages[0].items;
        QVERIFY(items[0].lines.size() >= 2);
        QCOMPARE(items[1].rect.height(), items[0].rect.height());
        QVERIFY(items[0].rect.height() > 5);
        QCOMPARE(items[2].rect.top(), items[0].rect.bottom());  // the rule moved under the row
        items = items.mid(3);
        QVERIFY(items[0].lines.size() >= 2);
        QCOMPARE(items[0].lines.join(' '), names[0]);
        // every text's box ends before the next one starts
        for (int i = 1; i < items.size(); ++i)
            QVERIFY2(items[i].rect.top() >= items[i - 1].rect.bottom() - 0.01, qPrintable(items[i].text));
        const Item &cut = items.last();
        QCOMPARE(cut.lines.size(), 1);
        QVERIFY(cut.lines[0].startsWith("CORTADO: W") && cut.lines[0].size() < cut.text.size());
        QVERIFY(textWidth(cut.lines[0], cut.style) <= w + 0.05);

        const QString pdf = path("wrap.pdf");
        QVERIFY(writePdf(doc, pdf));
        const QStringList ls = pdftest::lines(pdftest::text(pdf));
        // Read back from the PDF, the name spans two or more lines before "logo abaixo" and
        // rejoins to the full name.
        const int first = pdftest::find(ls, {"JOÃO"});
        const int below = pdftest::find(ls, {"logo abaixo"});
        QVERIFY(first >= 0 && below > first + 1);  // the name took two lines or more
        QCOMPARE(ls.mid(first, below - first).join(' ').simplified(), names[0]);
        QVERIFY(pdftest::find(ls, {"SEGUNDA LINHA"}) > below);
    }

    void rollPaperGrowsToOnePageOfItsContent()
    {
        Report r;
        r.page = PageSetup::roll80();
        r.rowCount = 80;
        r.detail = [](Band &b, int row) {
            b.height = 5;
            b.text(QRectF(0, 0, 60, 5), QStringLiteral("linha %1").arg(row));
        };
        const Document doc = r.layout();
        QCOMPARE(doc.pages.size(), 1);
        const QString pdf = path("roll.pdf");
        QVERIFY(writePdf(doc, pdf));
        QCOMPARE(pdftest::pageCount(pdf), 1);
        const QSizeF size = pdftest::pageSizeMm(pdf);
        QVERIFY(qAbs(size.width() - 80) < 0.5);
        // Roll paper grows instead of paginating. 80 rows of 5 must give a height of 7 + 400 + 4 =
        // 411 mm, checked within 1 mm, on an 80 mm width.
        QVERIFY2(qAbs(size.height() - (7 + 80 * 5 + 4)) < 1, qPrintable(QString::number(size.height())));
    }

    void htmlCarriesEveryPageTextAndPicture()
    {
        Report r = groupedListing(30);
        // The title band is replaced with markup characters and a QR code, to check escaping and
        // embedded pictures.
        r.titleBand = [](Band &b) {
            b.height = 30;
            b.text(QRectF(0, 0, 80, 5), QStringLiteral("Ação <b> & \"aspas\""));
            b.qrCode(QRectF(100, 0, 25, 25), QStringLiteral("https://exemplo.com.br/tempos?id=1"));
        };
        const Document doc = r.layout();
        const QString file = path("lista.html");
        QVERIFY(writeHtml(doc, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // There must be one element of class "page" per laid-out page. The text must be escaped as
        // entities, and the QR code embedded as a base64 PNG data URI.
        QCOMPARE(html.count("class=\"page\""), doc.pages.size());
        QVERIFY(html.contains("Ação &lt;b&gt; &amp; &quot;aspas&quot;"));
        QVERIFY(html.contains("data:image/png;base64,"));
        for (int i = 1; i <= 30; ++i)
            QVERIFY(html.contains(QStringLiteral(">PILOTO %1<").arg(i)));
        QVERIFY(html.contains(QStringLiteral("Pag.: %1/%1").arg(doc.pages.size())));
    }

    void qrCodeIsASquareOfModulesWithFinderPatterns()
    {
        const QImage img = qrImage(QStringLiteral("https://exemplo.com.br/t?e=1&c=12"), 1);
        QVERIFY(!img.isNull());
        QCOMPARE(img.width(), img.height());
        // The image keeps a light border 4 wide on each side, hence the width − 8: an image 29
        // wide holds 21 modules. QR sides are 17 plus 4 per version.
        const int modules = img.width() - 8;
        QCOMPARE((modules - 17) % 4, 0);  // QR sides are 21, 25, 29...
        // the top-left finder: a dark 7x7 ring around a light ring and a dark 3x3 core
        auto dark = [&](int x, int y) { return qGray(img.pixel(x + 4, y + 4)) < 128; };
        // dark shifts each coordinate by the 4-wide border and counts gray below 128 as dark.
        // (1,1) and (5,5) lie on the light ring, and (3,3) lies in the dark core.
        QVERIFY(dark(0, 0) && dark(6, 0) && dark(0, 6) && dark(6, 6));
        QVERIFY(!dark(1, 1) && !dark(5, 5) && dark(3, 3));
        QVERIFY(!dark(-1, -1));  // quiet zone
    }

    void failedWritesSayWhy()
    {
        QString err;
        Document doc = groupedListing(1).layout();
        // Each failed write returns false and puts the path or file name into err. An empty
        // Document also fails, with a non-empty message.
        QVERIFY(!writePdf(doc, "/nonexistent-folder/x.pdf", &err));
        QVERIFY(err.contains("/nonexistent-folder/x.pdf"));
        QVERIFY(!writeHtml(doc, "/nonexistent-folder/x.html", &err));
        QVERIFY(err.contains("x.html"));
        QVERIFY(!writePdf(Document(), path("vazio.pdf"), &err));
        QVERIFY(!err.isEmpty());

        // A full disk fails at the write, not the open: no cut file is left.
        FullDisk disk(QStringLiteral("16k"));
        // Without a FullDisk the rest of the test is skipped through return, so the test still
        // passes.
        if (!disk.ok())
            return;
        // 400 rows give output larger than the 16k disk, so the open succeeds and the write fails.
        // An empty files() list shows that no partial file is left.
        Document big = groupedListing(400).layout();
        err.clear();
        QVERIFY(!writeHtml(big, disk.path() + QStringLiteral("/r.html"), &err));
        QVERIFY(err.contains(QStringLiteral("r.html")));
        QVERIFY(!writePdf(big, disk.path() + QStringLiteral("/r.pdf"), &err));
        QVERIFY2(disk.files().isEmpty(), qPrintable(disk.files().join(QLatin1Char(' '))));
    }

    void previewOffersPdfAndHtmlAndClosesUnderTheSeam()
    {
        dlg::ScriptedDialogs dialogs;
        QString seenTitle;
        QStringList actions;
        const QString pdf = path("da-visualizacao");  // the suffix is added
        // The scripted modal records the preview's title and action names, and queues the file
        // name the save will ask for. It then triggers the PDF save and returns 0, which closes
        // the dialog.
        dialogs.modals.append([&](QDialog *d) {
            seenTitle = d->windowTitle();
            for (QAction *a : d->findChildren<QAction *>())
                actions << a->objectName();
            dialogs.files << pdf;
            d->findChild<QAction *>("actSalvarPDF")->trigger();
            return 0;
        });
        preview(groupedListing(5).layout(), nullptr, PreviewOptions{true, true});
        QCOMPARE(seenTitle, QStringLiteral("Listagem"));
        QVERIFY(actions.contains("actSalvarHTML"));
        // The save appends ".pdf" to the chosen name.
        QVERIFY(pdftest::text(pdf + ".pdf").contains("PILOTO 5"));
    }

    void printsThroughCupsWhenAQueueExists()
    {
        // Skipped when the machine has no printer queue.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("no CUPS queue on this machine (scripts/setup-pdf-printer.sh adds one)");
        QString err;
        QVERIFY2(printDirect(groupedListing(3).layout(), QString(), &err), qPrintable(err));
    }

    void noPrinterIsAPlainMessage()
    {
        QString err;
        // An unknown queue fails, and its name appears in err.
        QVERIFY(!printDirect(groupedListing(1).layout(), QStringLiteral("fila-que-nao-existe"), &err));
        QVERIFY(err.contains("fila-que-nao-existe"));
    }
};

QTEST_MAIN(TstReportEngine)
#include "tst_report_engine.moc"
