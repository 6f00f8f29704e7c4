#pragma once
// The floor of a printed listing: the same rows drawn as plain text cells on
// A4 pages of a PDF writer at the reports' resolution (a picture and the
// column heads on top of every page, a page number at its foot), a new page
// when the next row does not fit, the file written aside and renamed as the
// reports' are. No report engine: what a listing of those rows costs at the
// least with Qt alone.

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>

struct BareRow {
    QStringList cells;  // one a column; fewer leave the last columns empty
    double heightMm = 4.4;
    double pointSize = 8;
    bool bold = false;
    bool lineBelow = false;  // a thin rule under the row (a group's end)
};

struct BareListing {
    QString title;
    QImage picture;  // top left of every page when given
    QStringList heads;
    QList<double> widthsMm;  // the page's content width is 198 mm
    QList<BareRow> rows;
};

inline bool writeBarePdf(const BareListing &l, const QString &path)
{
    constexpr double kDpi = 1200, kMargin = 6, kPageW = 210, kPageH = 297;
    const auto px = [](double mm) { return mm * kDpi / 25.4; };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(l.title);
        writer.setResolution(int(kDpi));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        int page = 1;
        double y = 0;
        auto cells = [&](const QStringList &texts, double heightMm, double pt, bool bold) {
            font.setPointSizeF(pt);
            font.setBold(bold);
            p.setFont(font);
            double x = kMargin;
            for (int i = 0; i < l.widthsMm.size() && i < texts.size(); ++i) {
                p.drawText(QRectF(px(x), px(y), px(l.widthsMm[i]), px(heightMm)),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[i]);
                x += l.widthsMm[i];
            }
            y += heightMm;
        };
        auto top = [&] {
            y = kMargin;
            if (!l.picture.isNull())
                p.drawImage(QRectF(px(kMargin), px(y), px(45), px(18)), l.picture);
            font.setPointSizeF(13);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(px(kMargin + 50), px(y), px(kPageW - 2 * kMargin - 50), px(18)),
                       Qt::AlignCenter | Qt::TextSingleLine, l.title);
            y += 20;
            cells(l.heads, 6, 8.5, true);
        };
        auto foot = [&] {
            font.setPointSizeF(7);
            font.setBold(false);
            p.setFont(font);
            p.drawText(QRectF(px(kMargin), px(kPageH - kMargin - 4), px(kPageW - 2 * kMargin), px(4)),
                       Qt::AlignRight | Qt::TextSingleLine, QStringLiteral("Página %1").arg(page));
        };
        top();
        for (const BareRow &r : l.rows) {
            if (y + r.heightMm > kPageH - kMargin - 6) {
                foot();
                writer.newPage();
                ++page;
                top();
            }
            cells(r.cells, r.heightMm, r.pointSize, r.bold);
            if (r.lineBelow)
                p.drawLine(QPointF(px(kMargin), px(y)), QPointF(px(kPageW - kMargin), px(y)));
        }
        foot();
    }
    return file.commit();
}
