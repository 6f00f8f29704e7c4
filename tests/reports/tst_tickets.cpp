/*
 * Checks ticket printing: the 80 mm ticket with both lanes and the 57 mm ticket with one lane are
 * built from the sample run, written to PDF and their text lines searched in order. Column
 * positions inside a line show that each lane's values stand on their own side of the caption. A
 * rolling-start variant swaps the reaction and 60 ft rows for the initial speed. The entry points
 * ticketButton and ticketDirect are driven with a Recorder whose event log is compared whole
 * against the expected previews, prints and cut message for each printer code and lane data.
 */
#include "Dialogs.h"
#include "PdfText.h"
#include "SampleData.h"
#include "Render.h"
#include "TfrmPrintTicket.h"
#include "TicketPrinting.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// TicketData is returned by value, so each test gets its own copy to change.
TicketData sampleRun() { return samples::run(); }

// Records the order of tickets and messages as the operator would meet them.
struct Recorder : TicketOutput, dlg::ScriptedDialogs {
    // events holds one string per output or message, prefixed with preview:, print: or msg:, in
    // the order the code under test made the calls.
    QStringList events;
    QList<rpt::Document> docs;
    // Each document is kept in docs as well as logged, so a test can inspect what was sent.
    void preview(const rpt::Document &doc) override { events << "preview:" + doc.title; docs << doc; }
    void print(const rpt::Document &doc) override { events << "print:" + doc.title; docs << doc; }
    // The text is logged first and then ScriptedDialogs handles the message, so its scripted
    // behaviour still applies.
    void message(QWidget *parent, dlg::Icon icon, const QString &title, const QString &text) override
    {
        events << "msg:" + text;
        ScriptedDialogs::message(parent, icon, title, text);
    }
};

}  // namespace

class TstTickets : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // A failed PDF write aborts the whole run with the writer's error text. The lines come from
    // the text extracted back out of the written PDF.
    QStringList pdfLines(const rpt::Document &doc, const QString &name)
    {
        const QString pdf = tmp.filePath(name);
        QString err;
        if (!rpt::writePdf(doc, pdf, &err))
            qFatal("%s", qPrintable(err));
        return pdftest::lines(pdftest::text(pdf));
    }

private slots:
    void ticket80HasEveryRowInOrderWithEachLaneOnItsSide()
    {
        const TicketData d = sampleRun();
        const QStringList ls = pdfLines(TfrmPrintTicket(d).document(), "t80.pdf");
        // at is the first line the next search may match, so each header, row and tail is found
        // only below the one before it.
        int at = 0;
        for (const QString &head : {d.organizador, d.campeonato, d.evento, d.local,
                                    QStringLiteral("05/03/2024 as 9:05")}) {
            const int i = pdftest::find(ls, {head}, at);
            QVERIFY2(i >= at, qPrintable(head));
            at = i + 1;
        }
        // Each Row is a caption with lane A's value on the left and lane B's on the right. The
        // first row, the lane names, has no caption.
        struct Row { QString caption, a, b; };
        const QList<Row> rows{
            {QString(), "ESQUERDA", "DIREITA"},
            {"Nome", d.a.piloto, d.b.piloto},
            {"Veic.", d.a.veiculo, d.b.veiculo},
            {"Num.", d.a.placa, d.b.placa},
            {"Categ.", d.a.sigla, d.b.sigla},
            {"Reação", d.a.reacao, d.b.reacao},
            {"60 Pés", d.a.sessentaPes, d.b.sessentaPes},
            {"100m", d.a.t100, d.b.t100},
            {"Pista", d.a.pista, d.b.pista},
            {"Km/h", d.a.velFinal, d.b.velFinal},
            {"T. Final", d.a.total, d.b.total},
            {"Status", d.a.status, d.b.status},
        };
        for (const Row &r : rows) {
            const int i = pdftest::find(ls, {r.a, r.caption, r.b}, at);
            QVERIFY2(i >= at, qPrintable(r.caption + " " + r.a));
            const QString &l = ls[i];
            // For the caption-less row, cc is set to ca + 1 so the check reduces to A standing
            // left of B. lastIndexOf is used for B so that it still lands on the right-hand value
            // when A and B show the same text.
            const int ca = l.indexOf(r.a), cc = r.caption.isEmpty() ? ca + 1 : l.indexOf(r.caption),
                      cb = l.lastIndexOf(r.b);
            QVERIFY2(ca < cc && cc < cb, qPrintable(l));
            at = i + 1;
        }
        // After the rows come the credit text, the sponsors heading and the sponsor, in that
        // order.
        for (const QString &tail : {QString::fromUtf8(ticket_texts::kCredito),
                                    QStringLiteral("Patrocinadores:"), d.patrocinador}) {
            const int i = pdftest::find(ls, {tail}, at);
            QVERIFY2(i >= at, qPrintable(tail));
            at = i + 1;
        }
        // the first intermediate point is not on the 80 mm ticket
        QCOMPARE(pdftest::find(ls, {d.a.t50}), -1);
    }

    void ticket80RollingStartDropsReactionAndShowsInitialSpeed()
    {
        TicketData d = sampleRun();
        // With largadaLancada the sessentaPes fields carry the initial speed, here 120 and 118.
        d.largadaLancada = true;
        d.a.sessentaPes = QStringLiteral("120");
        d.b.sessentaPes = QStringLiteral("118");
        const QStringList ls = pdfLines(TfrmPrintTicket(d).document(), "t80l.pdf");
        QCOMPARE(pdftest::find(ls, {"Reação"}), -1);
        QCOMPARE(pdftest::find(ls, {d.a.reacao}), -1);
        QCOMPARE(pdftest::find(ls, {"60 Pés"}), -1);
        // The initial speed row must come after the category row.
        const int vel = pdftest::find(ls, {"120", "Vel Ini.", "118"});
        QVERIFY(vel > pdftest::find(ls, {"Categ."}));
        // vel + 1 means the 100m row is the very next text line after the initial speed row.
        QCOMPARE(pdftest::find(ls, {"100m"}), vel + 1);
    }

    void ticket57ShowsOneLaneInOrder_data()
    {
        QTest::addColumn<QChar>("lane");
        QTest::newRow("A") << QChar('A');
        QTest::newRow("B") << QChar('B');
    }
    void ticket57ShowsOneLaneInOrder()
    {
        QFETCH(QChar, lane);
        const TicketData d = sampleRun();
        // l is the lane being printed; other is the lane whose pilot and total must not appear on
        // it.
        const TicketLane &l = d.lane(lane);
        const TicketLane &other = d.lane(lane == 'A' ? 'B' : 'A');
        const QStringList ls = pdfLines(TfrmPrintTicket57(d, lane).document(), QStringLiteral("t57%1.pdf").arg(lane));
        // Each entry is one line's fragments. The two-fragment entries are a caption and its
        // value; as listed, 100M pairs with t50, 201M with t100 and 201 m with pista.
        const QList<QStringList> order{
            {d.organizador}, {d.campeonato}, {d.evento}, {d.local},
            {"Impresso: 05/03/2024", "09:05:07"},
            {l.piloto},
            {"#" + l.placa + " - " + l.veiculo},
            {"Cat.: " + l.categoria},
            {lane == 'A' ? QStringLiteral("Pista Esquerda") : QStringLiteral("Pista Direita"), "Bateria: " + l.bateria},
            {"Reação", l.reacao}, {"60 pés", l.sessentaPes}, {"100M", l.t50}, {"201M", l.t100},
            {"201 m", l.pista}, {"Vel.Final (km/h)", l.velFinal}, {"Total (R+P)", l.total},
            {"Status", l.status},
            {QString::fromUtf8(ticket_texts::kContato)}, {QString::fromUtf8(ticket_texts::kSiteTempos)},
        };
        int at = 0;
        for (const QStringList &needles : order) {
            const int i = pdftest::find(ls, needles, at);
            QVERIFY2(i >= at, qPrintable(needles.join(" / ")));
            // values stand to the right of their caption
            if (needles.size() == 2)
                QVERIFY(ls[i].indexOf(needles[0]) < ls[i].lastIndexOf(needles[1]));
            at = i + 1;
        }
        // The lane and battery share one text item with three spaces between them. This is checked
        // on the document's own texts, not on the extracted PDF lines.
        const QString batPista = (lane == 'A' ? QStringLiteral("Pista Esquerda   Bateria: ")
                                              : QStringLiteral("Pista Direita   Bateria: ")) + l.bateria;
        QVERIFY(TfrmPrintTicket57(d, lane).document().texts().contains(batPista));
        QCOMPARE(pdftest::find(ls, {other.piloto}), -1);
        QCOMPARE(pdftest::find(ls, {other.total}), -1);
        // the logo picture sits between the values and the contact line
        const rpt::Document doc = TfrmPrintTicket57(d, lane).document();
        // The logo counts if any item on the first page is an image item with a non-null image.
        bool logo = false;
        for (const rpt::Item &it : doc.pages[0].items)
            logo = logo || (it.kind == rpt::Item::Image && !it.image.isNull());
        QVERIFY(logo);
    }

    void ticket57LongNameWrapsWithoutOverprintingTheCarLine()
    {
        TicketData d = sampleRun();
        // A name this long cannot fit on one line of the 57 mm ticket.
        d.a.piloto = QStringLiteral("JOSÉ MARIA D'ÁVILA ALCÂNTARA GONÇALVES BRAGANÇA");
        const rpt::Document doc = TfrmPrintTicket57(d, 'A').document();
        const QList<rpt::Item> &items = doc.pages[0].items;
        int name = -1, car = -1;
        // The name item is matched by its full text and the car line by its prefix #127, the
        // sample car's number.
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].text == d.a.piloto)
                name = i;
            if (items[i].text.startsWith("#127"))
                car = i;
        }
        QVERIFY(name >= 0 && car > name);
        QVERIFY(items[name].lines.size() >= 2);
        // The car line's top must be at or below the bottom of the wrapped name: name top plus
        // lines times lineHeight. The 0.01 absorbs rounding. For example, a name at top 10 with 2
        // lines of 4 needs the car line at 17.99 or lower.
        QVERIFY(items[car].rect.top() >= items[name].rect.top() + items[name].lines.size() * items[name].lineHeight - 0.01);
        // on paper: the whole name over two lines or more, then the car line alone
        const QStringList ls = pdfLines(doc, "t57long.pdf");
        const int first = pdftest::find(ls, {"JOSÉ"});
        const int carLine = pdftest::find(ls, {"#127 - GOL GTI"});
        // On paper the name covers the lines from first to carLine, exclusive; joined and
        // simplified, they must give back the full name.
        QVERIFY(carLine > first + 1);
        QCOMPARE(ls.mid(first, carLine - first).join(' ').simplified(), d.a.piloto);
        QCOMPARE(ls[carLine].trimmed(), QStringLiteral("#127 - GOL GTI"));
    }

    // button selects ticketButton or else ticketDirect (F5). codVeiculo 0 marks an empty lane. In
    // these rows the cut message comes exactly when both lanes have a car. F5 on the 57 mm printer
    // skips a lane whose total is 0.0 or 1.0, while the button prints every lane with a car. An
    // unknown printer code prints nothing.
    void entriesPrintTheRightTicketsAroundTheCutMessage_data()
    {
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<int>("codA");
        QTest::addColumn<int>("codB");
        QTest::addColumn<double>("tfA");
        QTest::addColumn<double>("tfB");
        QTest::addColumn<QStringList>("expected");
        const QString cut = QStringLiteral("msg:Recorte o Ticket");
        QTest::newRow("button 80 previews") << true << "8" << 1 << 2 << 7.0 << 8.0
                                            << QStringList{"preview:Ticket", cut};
        QTest::newRow("button 57 before times") << true << "5" << 1 << 2 << 0.0 << 0.0
                                                << QStringList{"print:Ticket A", cut, "print:Ticket B"};
        QTest::newRow("button 57 lane B only") << true << "5" << 0 << 2 << 0.0 << 0.0
                                               << QStringList{"print:Ticket B"};
        QTest::newRow("F5 80 prints") << false << "8" << 1 << 2 << 7.0 << 8.0
                                      << QStringList{"print:Ticket", cut};
        QTest::newRow("F5 57 lane B without total") << false << "5" << 1 << 2 << 7.0 << 0.0
                                                    << QStringList{"print:Ticket A", cut};
        QTest::newRow("F5 57 lane A at one second") << false << "5" << 1 << 2 << 1.0 << 8.0
                                                    << QStringList{cut, "print:Ticket B"};
        QTest::newRow("F5 57 both") << false << "5" << 1 << 2 << 7.0 << 8.0
                                    << QStringList{"print:Ticket A", cut, "print:Ticket B"};
        QTest::newRow("unknown printer, two cars") << true << "X" << 1 << 2 << 7.0 << 8.0
                                                   << QStringList{cut};
        QTest::newRow("unknown printer, one car") << false << "" << 1 << 0 << 7.0 << 0.0
                                                  << QStringList{};
    }
    void entriesPrintTheRightTicketsAroundTheCutMessage()
    {
        QFETCH(bool, button);
        QFETCH(QString, impressora);
        QFETCH(int, codA);
        QFETCH(int, codB);
        QFETCH(double, tfA);
        QFETCH(double, tfB);
        QFETCH(QStringList, expected);
        TicketData d = sampleRun();
        d.a.codVeiculo = codA;
        d.b.codVeiculo = codB;
        d.a.tfinal = tfA;
        d.b.tfinal = tfB;
        Recorder rec;
        if (button)
            tickets::ticketButton(d, impressora, rec);
        else
            tickets::ticketDirect(d, impressora, rec);
        // The whole log is compared, so both the order of the events and any extra event count.
        QCOMPARE(rec.events, expected);
    }
};

QTEST_MAIN(TstTickets)
#include "tst_tickets.moc"
