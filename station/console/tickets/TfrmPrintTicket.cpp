/*
 * Builds the two receipt-printer tickets as report descriptions. Each report() copies the ticket
 * data into a title-band callback that runs when the report is laid out. The callback places texts
 * from the top of the band, using a running y offset kept in a Stack, and finally sets the band
 * height to that offset. The 80 mm ticket prints both lanes in three columns, with lane A
 * right-aligned, captions centred and lane B left-aligned. The 57 mm ticket prints one lane as
 * caption-and-value rows followed by the timing service's logo and contact lines.
 */
#include "TfrmPrintTicket.h"

#include "SupplierLogo.h"

#include "Clock.h"
#include "Formats.h"

#include <QPainter>

using rpt::Band;
using rpt::px;
using rpt::Style;

namespace ticket_texts {
// These texts are stored as UTF-8 and converted with QString::fromUtf8 where they are printed, so
// their accented characters come out intact.
const char *const kCredito = "Cronometragem eletrônica KIV Zezavazazevod";
const char *const kContato = "KIV Zezavazazevod - (11) 4002-8922";
const char *const kSiteTempos = "www.kivzezavazazevod.com.br/tempos";
}  // namespace ticket_texts

namespace {

// A default-constructed, invalid impresso means no time was set, so the clock's current time is
// used at the moment the band is drawn.
QDateTime printTime(const TicketData &d)
{
    return d.impresso.isValid() ? d.impresso : clock_source::now();
}

// Rows are stacked from the top of the single band; a row that wraps pushes
// the rest down when the band is laid out.
struct Stack {
    // This is a reference to the caller's band: a Stack only writes into it and must not outlive
    // it.
    Band &band;
    double width;
    // This is the top of the next row; every placement reads it and then moves it down.
    double y = 0;

    // The cursor always advances by the fixed h, whatever the length of the text.
    void full(const QString &text, const Style &style, double h)
    {
        band.text(QRectF(0, y, width, h), text, style);
        y += h;
    }
};

}  // namespace

// The hour is not padded, so 9:05 on some date gives the short date followed by " as 9:05".
QString TfrmPrintTicket::impresso(const QDateTime &when)
{
    // "10:04", never "10:4": the minutes always take two digits.
    return fmt::dateForm(when.date()) + QStringLiteral(" as ") + QString::number(when.time().hour())
           + QStringLiteral(":") + QStringLiteral("%1").arg(when.time().minute(), 2, 10, QLatin1Char('0'));
}

rpt::Report TfrmPrintTicket::report() const
{
    rpt::Report r;
    r.title = QStringLiteral("Ticket");
    // QMarginsF takes left, top, right and bottom in that order, so 7 left, 7 top, 2 right and 4
    // bottom.
    r.page = rpt::PageSetup::roll80(QMarginsF(7, 7, 2, 4));
    // The data is captured by value so that the band callback still holds it if the returned
    // report outlives this ticket object.
    const TicketData d = m_data;
    r.titleBand = [d](Band &b) {
        const double w = px(268);
        // lane A | captions | lane B
        const double colA = 26.5, colMid = 18;
        // With colA 26.5 and colMid 18, the captions start at 26.5 and lane B starts at 44.5, so
        // lane B gets w - 44.5 of the width.
        const double xMid = colA, xB = colA + colMid, colB = w - xB;
        const Style normal = Style().size(8);
        const Style bold = Style(normal).bold();
        Stack s{b, w};

        s.full(d.organizador, Style().size(9).bold().center(), 4.4);
        s.full(d.campeonato, Style().size(9).bold().center(), 4.4);
        s.full(d.evento, Style(normal).center(), 3.8);
        s.full(d.local, Style(normal).center(), 3.8);
        s.full(TfrmPrintTicket::impresso(printTime(d)), Style(normal).center(), 4.6);

        // The left value ends 1 unit before the caption column and the right value starts 1 unit
        // after it, which leaves a small gap on each side of the captions.
        auto row = [&](const QString &left, const QString &caption, const QString &right,
                       const Style &value, const Style &cap, double h) {
            b.text(QRectF(0, s.y, colA - 1, h), left, Style(value).right());
            b.text(QRectF(xMid, s.y, colMid, h), caption, Style(cap).center());
            b.text(QRectF(xB + 1, s.y, colB - 1, h), right, Style(value).left());
            s.y += h;
        };
        row(QStringLiteral("ESQUERDA"), QString(), QStringLiteral("DIREITA"), Style().size(9).bold(),
            normal, 4.6);
        // The rule is drawn 0.4 above the header row's bottom edge, so it sits inside that row
        // rather than on the next one.
        b.hline(s.y - 0.4, 0, w, 0.2);
        row(d.a.piloto, QStringLiteral("Nome"), d.b.piloto, normal, normal, 3.8);
        row(d.a.veiculo, QStringLiteral("Veic."), d.b.veiculo, normal, normal, 3.8);
        row(d.a.placa, QStringLiteral("Num."), d.b.placa, Style().size(11).bold(), bold, 5);
        row(d.a.sigla, QStringLiteral("Categ."), d.b.sigla, normal, normal, 3.8);
        // In a rolling start the reaction row is dropped, and the next row is captioned "Vel Ini."
        // because that field then holds the initial speed.
        if (!d.largadaLancada)
            row(d.a.reacao, QStringLiteral("Reação"), d.b.reacao, normal, normal, 3.8);
        row(d.a.sessentaPes, d.largadaLancada ? QStringLiteral("Vel Ini.") : QStringLiteral("60 Pés"),
            d.b.sessentaPes, normal, normal, 3.8);
        row(d.a.t100, QStringLiteral("100m"), d.b.t100, normal, normal, 3.8);
        row(d.a.pista, QStringLiteral("Pista"), d.b.pista, normal, normal, 3.8);
        row(d.a.velFinal, QStringLiteral("Km/h"), d.b.velFinal, normal, normal, 3.8);
        row(d.a.total, QStringLiteral("T. Final"), d.b.total, Style().size(9).bold(), Style().size(9).bold(), 4.4);
        row(d.a.status, QStringLiteral("Status"), d.b.status, Style().size(9).bold(), Style().size(9).bold(), 4.4);
        // The closing rule sits 0.6 below the last row, and the cursor then moves down 1.5 so that
        // the credit line clears it.
        b.hline(s.y + 0.6, 0, w, 0.2);
        s.y += 1.5;
        s.full(QString::fromUtf8(ticket_texts::kCredito), Style().size(6).center(), 3);
        s.full(QStringLiteral("Patrocinadores:"), Style(normal).center(), 3.8);
        s.full(d.patrocinador, Style(normal).center(), 3.8);
        // The band height is taken from the final cursor, so wrapped or skipped rows change only
        // where the next band begins.
        b.height = s.y;
    };
    return r;
}

QImage TfrmPrintTicket57::logo() { return rpt::supplierLogo(); }

rpt::Report TfrmPrintTicket57::report() const
{
    rpt::Report r;
    // Gives the title "Ticket A" or "Ticket B", following the lane this ticket was made for.
    r.title = QStringLiteral("Ticket %1").arg(m_lane);
    r.page = rpt::PageSetup::roll57(QMarginsF(1, 0, 2, 4));
    const TicketData d = m_data;
    const QChar laneLetter = m_lane;
    r.titleBand = [d, laneLetter](Band &b) {
        const double w = px(182);
        // Any letter other than 'B' selects lane A.
        const TicketLane &l = d.lane(laneLetter);
        const bool ladoB = laneLetter == QLatin1Char('B');
        const Style normal = Style().size(8);
        Stack s{b, w};
        s.full(d.organizador, Style().size(9).bold().center(), 4.2);
        s.full(d.campeonato, Style().size(9).bold().center(), 4.2);
        s.full(d.evento, Style(normal).center(), 3.6);
        s.full(d.local, Style(normal).center(), 3.6);

        const QDateTime when = printTime(d);
        // The date takes the left 70% of the width and the time, with seconds, is right-aligned in
        // the last 30% of the same line. The cursor then moves 4.6, which is more than the 4-unit
        // text height.
        b.text(QRectF(0, s.y, w * 0.7, 4), QStringLiteral("Impresso: ") + fmt::dateForm(when.date()),
               normal);
        b.text(QRectF(w * 0.7, s.y, w * 0.3, 4), when.toString(QStringLiteral("hh:mm:ss")),
               Style(normal).right());
        s.y += 4.6;

        s.full(l.piloto, Style().size(10).bold(), 4.6);                                   // lblNome
        s.full(QStringLiteral("#") + l.placa + QStringLiteral(" - ") + l.veiculo, normal, 3.8);  // lblVeiculo
        s.full(QStringLiteral("Cat.: ") + l.categoria, normal, 3.8);                      // lblCateg
        // The side name is chosen from the lane letter and is followed by the lane's battery text.
        s.full((ladoB ? QStringLiteral("Pista Direita   Bateria: ")
                      : QStringLiteral("Pista Esquerda   Bateria: "))
                   + l.bateria,
               normal, 4.4);                                                            // lblBatPista

        auto leader = [&](const QString &caption, const QString &value, const Style &cap,
                          const Style &val, double h) {
            b.leader(QRectF(0, s.y, w, h), caption, value, cap, Style(val).right());
            s.y += h;
        };
        const Style valueBold = Style().size(9).bold();
        leader(QStringLiteral("Reação"), l.reacao, normal, valueBold, 4);
        leader(QStringLiteral("60 pés"), l.sessentaPes, normal, Style().size(9), 4);
        // The 50 m and 100 m captions come from the configuration texts rather than fixed words.
        leader(d.s50m, l.t50, normal, Style().size(9), 4);
        leader(d.s100m, l.t100, normal, Style().size(9), 4);
        // The track-length caption is built from the event, for example comprimentoPista 400 gives
        // "400 m".
        leader(QString::number(d.comprimentoPista) + QStringLiteral(" m"), l.pista, normal, valueBold, 4);
        leader(QStringLiteral("Vel.Final (km/h)"), l.velFinal, normal, Style().size(9), 4);
        leader(QStringLiteral("Total (R+P)"), l.total, Style().size(10), Style().size(12).bold(), 5.6);
        leader(QStringLiteral("Status"), l.status, Style().size(10), Style().size(12).bold(), 5.6);
        s.y += 1;
        // The logo is centred, starting at (w - px(180)) / 2. The cursor then moves past the
        // logo's px(45) height plus a 0.5 gap.
        b.image(QRectF((w - px(180)) / 2, s.y, px(180), px(45)), TfrmPrintTicket57::logo());
        s.y += px(45) + 0.5;
        s.full(QString::fromUtf8(ticket_texts::kContato), Style().size(6.5).center(), 3.2);
        s.full(QString::fromUtf8(ticket_texts::kSiteTempos), Style().size(6.5).center(), 3.2);
        b.height = s.y;
    };
    return r;
}
