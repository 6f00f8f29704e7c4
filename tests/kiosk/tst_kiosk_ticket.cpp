// The kiosk ticket: its name and car lines, splits, logo and QR rules, read
// back from the PDF the way the driver reads the paper.

#include "Dialogs.h"
#include "PdfText.h"
#include "Render.h"
#include "SaidaTicket.h"
#include "TfrmImpressao.h"

#include <QDialog>
#include <QScreen>

#include <QBuffer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using kiosk::DadosTicket;
using kiosk::TfrmImpressao;
namespace ticket = kiosk::ticket;

namespace {

// A solid 200x80 image; using different colours lets tests tell the logo from the stored QR
// picture when comparing images.
QImage picture(const QColor &c)
{
    QImage im(200, 80, QImage::Format_RGB32);
    im.fill(c);
    return im;
}

// A ticket with every field set; tests copy it and change one field at a time. The times give
// exact splits: 5.25 - 1.75 = 3.5 and 7.125 - 5.25 = 1.875.
DadosTicket sample()
{
    DadosTicket d;
    d.campeonato = QStringLiteral("CAMPEONATO PAULISTA DE ARRANCADA");
    d.evento = QStringLiteral("3ª ETAPA");
    d.local = QStringLiteral("SANTA BÁRBARA D'OESTE");
    d.link = QStringLiteral("https://tempos.velarda.com.br/evento/3");
    d.parcial01 = 50;
    d.parcial02 = 100;
    d.comprimentoPista = 201;
    d.logo = picture(Qt::red);
    d.qr = picture(Qt::blue);
    d.placa = QStringLiteral("12");
    d.piloto = QStringLiteral("JOAO CARLOS DA SILVA");
    d.apelido = QStringLiteral("ZEZE");
    d.veiculo = QStringLiteral("OPALA SS 4.1");
    d.equipe = QStringLiteral("EQUIPE D'ÁVILA");
    d.categoria = QStringLiteral("TRAÇÃO TRASEIRA");
    d.bateria = QStringLiteral("1");
    d.lado = QStringLiteral("E");
    d.status = QStringLiteral("Valido");
    d.data = QDate(2024, 6, 9);
    d.hora = QTime(14, 5, 33);
    d.reacao = 0.123;
    d.tpes = 1.75;
    d.t50 = 3.5;
    d.t100 = 5.25;
    d.tpista = 7.125;
    d.tfinal = 7.248;
    d.velFinal = 187.46;
    return d;
}

// The top of the first text of the ticket, in mm from the paper's edge.
double firstTextTop(const rpt::Document &doc)
{
    // Items are scanned in their stored order; -1 means the first page holds no text item.
    for (const rpt::Item &it : doc.pages.first().items)
        if (it.kind == rpt::Item::Text)
            return it.rect.top();
    return -1;
}

// Keeps the first page's image items in item order, so first() and last() are the first and last
// pictures placed.
QList<rpt::Item> images(const rpt::Document &doc)
{
    QList<rpt::Item> out;
    for (const rpt::Item &it : doc.pages.first().items)
        if (it.kind == rpt::Item::Image)
            out << it;
    return out;
}

}  // namespace

// tmp holds every PDF and image the tests write and is removed along with the test object.
class TstKioskTicket : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // Writes the ticket's document to a PDF named name inside tmp, aborting the run on a write
    // failure, and returns the text read back from that PDF split into lines.
    QStringList pdfLines(const DadosTicket &d, const QString &name)
    {
        const QString pdf = tmp.filePath(name);
        QString err;
        if (!rpt::writePdf(TfrmImpressao(d).document(), pdf, &err))
            qFatal("%s", qPrintable(err));
        return pdftest::lines(pdftest::text(pdf));
    }

private slots:
    // The name is cut to its first and last words with stray blanks ignored, a nickname shorter
    // than three letters is dropped, and a one-word name is printed without its number.
    void nameLine_data()
    {
        QTest::addColumn<QString>("piloto");
        QTest::addColumn<QString>("placa");
        QTest::addColumn<QString>("apelido");
        QTest::addColumn<QString>("linha");
        QTest::newRow("one word stands alone") << "SILVA" << "7" << "" << "SILVA";
        QTest::newRow("first and last word") << "JOAO CARLOS DA SILVA" << "12" << "ZEZE" << "#12 JOAO SILVA (ZEZE)";
        QTest::newRow("two-letter nickname left out") << "JOAO CARLOS DA SILVA" << "12" << "ZE" << "#12 JOAO SILVA";
        QTest::newRow("three-letter nickname") << "ANA MELO" << "5" << "TUC" << "#5 ANA MELO (TUC)";
        QTest::newRow("stray blanks") << "  JOAO   DA  SILVA " << "12" << " ZE " << "#12 JOAO SILVA";
        QTest::newRow("one word with nickname") << "SILVA" << "7" << "BETO" << "SILVA (BETO)";
        QTest::newRow("accents and apostrophe") << "JOSÉ D'ÁVILA" << "101" << "" << "#101 JOSÉ D'ÁVILA";
    }
    void nameLine()
    {
        QFETCH(QString, piloto);
        QFETCH(QString, placa);
        QFETCH(QString, apelido);
        QFETCH(QString, linha);
        QCOMPARE(ticket::linhaNome(piloto, placa, apelido), linha);
    }

    void carLineAndSplits()
    {
        // The team is added only when it has three or more letters, so "AB" and an empty team both
        // leave the car alone.
        QCOMPARE(ticket::linhaCarro("GOL GTI", "AB"), QStringLiteral("GOL GTI"));
        QCOMPARE(ticket::linhaCarro("GOL GTI", ""), QStringLiteral("GOL GTI"));
        QCOMPARE(ticket::linhaCarro("GOL GTI", "ABC"), QStringLiteral("GOL GTI - ABC"));

        // Both split functions share these cases: the split is fim minus inicio, 5.25 - 1.75 =
        // 3.5, and a missing or zero time on either side gives 0.
        struct Case { QVariant fim, inicio; double split; };
        const QList<Case> cases{
            {5.25, 1.75, 3.5},
            {5.25, 0.0, 0.0},           // no 60 ft time: the split is 0, not the whole 100 m time
            {5.25, QVariant(), 0.0},
            {0.0, 1.75, 0.0},           // no 100 m time: 0, not a negative split
            {QVariant(), QVariant(), 0.0},
        };
        for (const Case &c : cases) {
            QCOMPARE(ticket::primeiraParcial(c.fim, c.inicio), c.split);
            QCOMPARE(ticket::segundaParcial(c.fim, c.inicio), c.split);
        }
    }

    void wholeTicketReadsInOrder()
    {
        const QStringList ls = pdfLines(sample(), "full.pdf");
        // at is the first line the next group may match on, so the loop checks order as well as
        // content.
        int at = 0;
        const QList<QStringList> expected{
            {"CAMPEONATO PAULISTA DE ARRANCADA"}, {"3ª ETAPA"}, {"SANTA BÁRBARA D'OESTE"}, {"09/06/24", "14:05"},
            {"#12 JOAO SILVA (ZEZE)"}, {"OPALA SS 4.1 - EQUIPE D'ÁVILA"}, {"CAT: TRAÇÃO TRASEIRA"},
            {"BAT: 1", "LADO: E"}, {"REAÇÃO", "0,123"}, {"60ft", "1,750"}, {"50M", "3,500"}, {"100M", "5,250"},
            {"201M", "7,125"}, {"KM/H", "187,5"}, {"TOTAL (R+P)", "7,248"}, {"Valido"},
            {"Entre 60ft aos 100m", "3,500"}, {"Entre 100m aos 201m", "1,875"},
            {"Equipamentos de Zezavazazevod"}, {"ESCANEIE O QRCODE E"}, {"ACESSE OS TEMPOS ON-LINE"}};
        for (const QStringList &needles : expected) {
            // Each group's needles must all be found on one line at or after at; a miss leaves i
            // below at, and the message shows the needles and the whole text.
            const int i = pdftest::find(ls, needles, at);
            QVERIFY2(i >= at, qPrintable(needles.join(" ") + "\n" + ls.join("\n")));
            at = i + 1;
        }
        // The page width is only checked as a lower bound, in mm.
        QVERIFY(pdftest::pageSizeMm(tmp.filePath("full.pdf")).width() > 79);
    }

    // An event without split distances prints "M" alone, never "0M".
    void unsetSplitDistancesPrintNoZero()
    {
        DadosTicket d = sample();
        d.parcial01 = 0;
        d.parcial02 = 0;
        const QStringList ls = pdfLines(d, "sem-parciais.pdf");
        QVERIFY(pdftest::find(ls, {"REAÇÃO"}, 0) >= 0);
        // Both a "0M " inside a line and a line starting with 0M are rejected, since the label may
        // be the first text of its line.
        for (const QString &l : ls)
            QVERIFY2(!l.contains(QStringLiteral("0M ")) && !l.trimmed().startsWith(QStringLiteral("0M")), qPrintable(l));
        // The 50 m row keeps its time behind the bare M, and the track-length label is unaffected.
        QVERIFY(pdftest::find(ls, {"M", "3,500"}, 0) >= 0);
        QVERIFY(pdftest::find(ls, {"201M", "7,125"}, 0) >= 0);
    }

    void logoMovesThePanel()
    {
        DadosTicket d = sample();
        const rpt::Document com = TfrmImpressao(d).document();
        d.logo = QImage();
        const rpt::Document sem = TfrmImpressao(d).document();
        QVERIFY(TfrmImpressao(sample()).comLogo());
        QVERIFY(!TfrmImpressao(d).comLogo());
        // The logo is the first picture, at the top margin; without it the
        // championship line starts there instead.
        QCOMPARE(images(com).first().rect.top(), 2.0);
        QCOMPARE(images(com).first().image, sample().logo);
        QCOMPARE(firstTextTop(sem), 2.0);
        // With the logo the first text moves down by 85 pixels converted to mm by rpt::px,
        // compared within 0.01.
        QVERIFY(qAbs(firstTextTop(com) - (2.0 + rpt::px(85))) < 0.01);
        // Removing the logo removes exactly one picture and nothing else.
        QCOMPARE(images(sem).size(), images(com).size() - 1);
    }

    // Only heat "1" gets a code: the stored picture when there is one, otherwise a code made from
    // the link, and nothing when both are missing; heat 11 shows that the heat must equal "1", not
    // just start with it.
    void qrRules()
    {
        struct Case { const char *name; QString bateria; bool qr; QString link; TfrmImpressao::BlocoQr bloco; };
        const QList<Case> cases{
            {"heat 1 with stored picture", "1", true, "http://x", TfrmImpressao::BlocoQr::Imagem},
            {"heat 2 never", "2", true, "http://x", TfrmImpressao::BlocoQr::Nenhum},
            {"heat 11 never", "11", true, "http://x", TfrmImpressao::BlocoQr::Nenhum},
            {"link without picture", "1", false, "http://x", TfrmImpressao::BlocoQr::Link},
            {"neither", "1", false, "", TfrmImpressao::BlocoQr::Nenhum},
        };
        for (const Case &c : cases) {
            DadosTicket d = sample();
            d.bateria = c.bateria;
            d.link = c.link;
            if (!c.qr)
                d.qr = QImage();
            // The choice is checked through blocoQr and again on paper, where both call-to-action
            // lines appear together or not at all.
            QVERIFY2(TfrmImpressao(d).blocoQr() == c.bloco, c.name);
            const QStringList ls = pdfLines(d, QStringLiteral("qr-%1.pdf").arg(c.name));
            const bool printed = pdftest::find(ls, {"ACESSE OS TEMPOS ON-LINE"}) >= 0;
            QCOMPARE(printed, c.bloco != TfrmImpressao::BlocoQr::Nenhum);
            QCOMPARE(pdftest::find(ls, {"ESCANEIE O QRCODE E"}) >= 0, printed);
            const QList<rpt::Item> pics = images(TfrmImpressao(d).document());
            // The code is the document's last picture, after the logo.
            if (c.bloco == TfrmImpressao::BlocoQr::Imagem)
                QCOMPARE(pics.last().image, sample().qr);
            if (c.bloco == TfrmImpressao::BlocoQr::Link)
                QCOMPARE(pics.last().image, rpt::qrImage(c.link));
        }
    }

    void siteAddressFromTheStationsSettingsOrOurEventLink()
    {
        const QString ini = tmp.filePath("web.ini");
        struct Case { const char *name; const char *endereco; const char *link; const char *site; };
        // The station's web/endereco wins when it is an http or https address, with its trailing
        // slash dropped; otherwise the address comes from a link to the kiosk's own evento page
        // carrying both numbers, keeping any folder before it; anything else gives an empty
        // address.
        const Case cases[] = {
            {"station's address", "https://resultados.exemplo.com.br/", "", "https://resultados.exemplo.com.br"},
            {"address wins over the link", "http://10.0.0.5:8080", "http://outro/evento?c=1&e=5", "http://10.0.0.5:8080"},
            {"no address: our event page", nullptr, "http://pista.local:8080/evento?c=1&e=5", "http://pista.local:8080"},
            {"our event page under a folder", "", "https://x.com.br/tempos/evento?e=7&c=2", "https://x.com.br/tempos"},
            {"a bad address falls back", "ftp://x", "http://s/evento?c=1&e=5", "http://s"},
            {"someone else's page", nullptr, "https://tempos.velarda.com.br/evento/3", ""},
            {"an event link without its numbers", nullptr, "http://s/evento", ""},
            {"nothing", nullptr, "", ""},
        };
        for (const Case &c : cases) {
            // The ini file is deleted before each case so no setting leaks from the previous one;
            // nullptr writes no setting, while an empty string writes an empty one.
            QFile::remove(ini);
            if (c.endereco) {
                QSettings w(ini, QSettings::IniFormat);
                w.setValue("web/endereco", QString::fromLatin1(c.endereco));
            }
            QVERIFY2(ticket::enderecoSite(ini, QLatin1String(c.link)) == QLatin1String(c.site), c.name);
        }
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        // linkCorrida joins the site, the identity as b and the run code as r on the corrida page;
        // an empty site or identity gives an empty link.
        QCOMPARE(ticket::linkCorrida("http://s", id, 1001), QString("http://s/corrida?b=" + id + "&r=1001"));
        QVERIFY(ticket::linkCorrida("", id, 1001).isEmpty());
        QVERIFY(ticket::linkCorrida("http://s", "", 1001).isEmpty());
    }

    // Every heat's ticket opens its own run on the site; the code on paper
    // reads back as that address.
    void runLinkMakesTheCodeOfEveryTicket()
    {
        DadosTicket d = sample();
        d.bateria = QStringLiteral("2");
        d.linkCorrida = QStringLiteral("http://pista.local:8080/corrida?b=0123456789abcdef0123456789abcdef&r=1001");
        // A run link overrides the heat rule: heat 2 still gets a code, of kind Corrida.
        QVERIFY(TfrmImpressao(d).blocoQr() == TfrmImpressao::BlocoQr::Corrida);
        const QStringList ls = pdfLines(d, "corrida.pdf");
        QVERIFY(pdftest::find(ls, {"ACESSE OS TEMPOS ON-LINE"}) >= 0);
        const rpt::Document doc = TfrmImpressao(d).document();
        QCOMPARE(images(doc).last().image, rpt::qrImage(d.linkCorrida));
        // The ticket as the printer's dots: the event's stored picture is not what is printed.
        const QString png = tmp.filePath("corrida.png");
        // The page is rendered to a PNG and decoded with zbarimg limited to QR codes, so the check
        // covers the rendered dots and not just the image item.
        QVERIFY(rpt::renderPage(doc.pages.first(), 300).save(png));
        const QString zbar = QStandardPaths::findExecutable("zbarimg");
        // Without zbarimg on the path the decode step is skipped, not failed.
        if (zbar.isEmpty())
            QSKIP("zbarimg não instalado: o código não foi lido de volta");
        QProcess p;
        p.start(zbar, {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", png});
        // Waits up to 30 seconds for the decoder; its raw output, trimmed, must be exactly the run
        // link.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), d.linkCorrida);
        // Setting VELARDA_TICKET_PDF also writes this ticket as a PDF to that path.
        if (!qEnvironmentVariableIsEmpty("VELARDA_TICKET_PDF"))
            QVERIFY(rpt::writePdf(doc, qEnvironmentVariable("VELARDA_TICKET_PDF")));
    }

    void emptyTimesPrintEmptyAndZeroSplits()
    {
        DadosTicket d = sample();
        // Every time is null and there is no logo, stored picture or link, so no QR block is
        // expected either.
        d.reacao = d.tpes = d.t50 = d.t100 = d.tpista = d.tfinal = d.velFinal = QVariant();
        d.logo = QImage();
        d.qr = QImage();
        d.link.clear();
        const QStringList ls = pdfLines(d, "empty.pdf");
        const int reacao = pdftest::find(ls, {"REAÇÃO"});
        QVERIFY(reacao >= 0);
        // The reaction line must hold no digit at all, so a null time prints blank, while both
        // splits still print 0,000.
        QVERIFY2(!ls.at(reacao).contains(QRegularExpression("\\d")), qPrintable(ls.at(reacao)));
        QVERIFY(pdftest::find(ls, {"Entre 60ft aos 100m", "0,000"}) >= 0);
        QVERIFY(pdftest::find(ls, {"Entre 100m aos 201m", "0,000"}) >= 0);
        QVERIFY(pdftest::find(ls, {"ACESSE OS TEMPOS ON-LINE"}) < 0);
    }

    void previewFillsTheScreenAndGoesAwayWithTheKeypad()
    {
        const rpt::Document doc = TfrmImpressao(sample()).document();
        kiosk::SaidaImpressora saida;
        dlg::ScriptedDialogs dialogs;
        for (const Qt::Key key : {Qt::Key_Slash, Qt::Key_Asterisk, Qt::Key_Enter, Qt::Key_Escape}) {
            // Each scripted modal shows the dialog, checks that keypad plus leaves it open, then
            // presses and releases the key, noting that the dialog stays visible after the press
            // and is hidden and rejected after the release.
            bool heldOpen = false, closed = false, plusKeptOpen = false;
            QRect geometry;
            dialogs.modals << [&](QDialog *d) {
                d->show();
                geometry = d->geometry();
                QWidget *target = d->focusWidget() ? d->focusWidget() : d;
                QTest::keyClick(target, Qt::Key_Plus, Qt::KeypadModifier);
                plusKeptOpen = d->isVisible();
                QTest::keyPress(target, key, Qt::KeypadModifier);
                heldOpen = d->isVisible();
                QTest::keyRelease(target, key, Qt::KeypadModifier);
                closed = !d->isVisible() && d->result() == QDialog::Rejected;
                d->hide();
                return d->result();
            };
            // Each visualizar call runs the next scripted modal once, and its geometry must have
            // the primary screen's size.
            saida.visualizar(doc, nullptr);
            QVERIFY(plusKeptOpen);
            QVERIFY2(heldOpen, "closes on the release, not the press");
            QVERIFY2(closed, qPrintable(QString::number(key, 16)));
            QCOMPARE(geometry.size(), QGuiApplication::primaryScreen()->geometry().size());
        }
        // Four keys give four shown dialogs, the first with kNomeVisualizacao as its text.
        QCOMPARE(dialogs.shown.size(), 4);
        QCOMPARE(dialogs.shown.first().text, QString::fromLatin1(kiosk::kNomeVisualizacao));
    }
};

// QTEST_MAIN supplies main with an application object, which the widgets and the screen query
// need.
QTEST_MAIN(TstKioskTicket)
#include "tst_kiosk_ticket.moc"
