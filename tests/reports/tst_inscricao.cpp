/*
 * Checks the registration form and the house header and footer of listings by rendering them to
 * PDF and reading the text back. pdfLines writes a document into the shared temporary folder and
 * returns its lines, and optionally its pages. The logo tests point the program folder at a fresh
 * temporary folder, then call imprimirInscricao with a lambda in place of the printer while
 * dlg::ScriptedDialogs records the messages. cleanup clears the program folder after each test so
 * no later test looks for the logo in a deleted folder.
 */
#include "Dialogs.h"
#include "PdfText.h"
#include "ProgramFolder.h"
#include "Render.h"
#include "ReportConventions.h"
#include "SampleData.h"
#include "TfrmPintInscrissao.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstInscricao : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // name is a file name inside tmp; a repeated name overwrites the earlier PDF.
    QStringList pdfLines(const rpt::Document &doc, const QString &name, QStringList *pages = nullptr)
    {
        const QString pdf = tmp.filePath(name);
        QString err;
        // qFatal ends the whole test run, not just this test.
        if (!rpt::writePdf(doc, pdf, &err))
            qFatal("%s", qPrintable(err));
        // pages, when given, gets one text per page of the written PDF.
        if (pages)
            *pages = pdftest::pages(pdf);
        return pdftest::lines(pdftest::text(pdf));
    }

private slots:
    // QtTest calls cleanup after every test function, failed or not.
    void cleanup() { setProgramFolder(QString()); }

    void formHasEveryBandInOrderAndOnePagePerVehicle()
    {
        FichaInscricao a = samples::ficha();
        FichaInscricao b = samples::ficha();
        b.placa = QStringLiteral("9");
        b.piloto = QStringLiteral("MARIA DA CONCEIÇÃO");
        b.categorias = {{QStringLiteral("TL"), QStringLiteral("TURISMO LIVRE")}};
        // Two forms: one page is expected for each vehicle.
        TfrmPintInscrissao form({a, b});
        form.setLogo(samples::logo());
        const rpt::Document doc = form.document();
        QStringList pages;
        pdfLines(doc, "ficha.pdf", &pages);
        QCOMPARE(pages.size(), 2);

        // Only the first page is searched for the form's bands.
        const QStringList ls = pdftest::lines(pages[0]);
        const QList<QStringList> order{
            {"FICHA DE INSCRIÇÃO"}, {a.campeonato}, {a.evento}, {a.local},
            {"Identificação", a.placa},
            {"Piloto:", a.piloto},
            {"Veiculo:", a.veiculo, "Cidade:", a.cidade},
            {"CPF:", a.cpf, "CNH:", a.cnh},
            {"Categorias", "Aprovado:", "Vistoriador:"},
            {"DT4", "DIANTEIRA TURBO 4 CILINDROS", "SIM", "NÃO"},
            {"TL", "TURISMO LIVRE", "SIM", "NÃO"},
            {"SK", "SHARK TANK", "SIM", "NÃO"},
            {"Termo de Responsabilidade"},
            {"Eu, atesto que:"},
            {"Aceito e firmo o presente."},
            {a.piloto},
            {"05/03/2024"},
            {QString::fromUtf8(reports::kContatoFornecedor)},
        };
        // Each group must be found at or after the line following the previous match, so the bands
        // are checked in this order.
        int at = 0;
        for (const QStringList &needles : order) {
            const int i = pdftest::find(ls, needles, at);
            // find gives −1 when a group is absent, which fails the check; the message names the
            // group.
            QVERIFY2(i >= at, qPrintable(needles.join(" / ")));
            at = i + 1;
        }
        const QStringList second = pdftest::lines(pages[1]);
        QVERIFY(pdftest::find(second, {"Piloto:", b.piloto}) >= 0);
        // The second page shows only its own vehicle's category and driver.
        QCOMPARE(pdftest::find(second, {"SHARK TANK"}), -1);
        QCOMPARE(pdftest::find(second, {a.piloto}), -1);
        // the logo is printed on both pages
        for (const rpt::Page &p : doc.pages) {
            bool logo = false;
            for (const rpt::Item &it : p.items)
                logo = logo || (it.kind == rpt::Item::Image && !it.image.isNull());
            QVERIFY(logo);
        }
    }

    void missingOrBrokenLogoIsToldPlainlyAndNothingPrints_data()
    {
        // An empty value writes no logo file at all.
        QTest::addColumn<QByteArray>("logoBytes");  // empty: no file at all
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("não encontrado");
        // Starts like a bitmap but is not a readable picture.
        QTest::newRow("not a picture") << QByteArray("BM garbage, not a bitmap") << QStringLiteral("não pôde ser lido");
    }
    void missingOrBrokenLogoIsToldPlainlyAndNothingPrints()
    {
        QFETCH(QByteArray, logoBytes);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        setProgramFolder(folder.path());
        if (!logoBytes.isEmpty()) {
            QFile f(folder.filePath("logotipo.bmp"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(logoBytes);
        }
        dlg::ScriptedDialogs dialogs;
        int printed = 0;
        // The lambda stands in for the printer and counts calls.
        const bool ok = imprimirInscricao(samples::ficha(), nullptr,
                                          [&](const rpt::Document &, QString *) { ++printed; return true; });
        // A missing or unreadable logo makes the call fail before the printer is reached, with
        // exactly one error message.
        QVERIFY(!ok);
        QCOMPARE(printed, 0);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("error"));
        const QString msg = dialogs.shown[0].text;
        QVERIFY2(msg.contains(expected), qPrintable(msg));
        // The message carries the full path of the logo file looked for.
        QVERIFY2(msg.contains(folder.filePath("logotipo.bmp")), qPrintable(msg));
    }

    void presentLogoPrintsTheFormWithIt()
    {
        QTemporaryDir folder;
        setProgramFolder(folder.path());
        // A real logo file in the program folder.
        QVERIFY(samples::logo().save(folder.filePath("logotipo.bmp"), "BMP"));
        dlg::ScriptedDialogs dialogs;
        rpt::Document printed;
        QVERIFY(imprimirInscricao(samples::ficha(), nullptr, [&](const rpt::Document &d, QString *) {
            printed = d;
            return true;
        }));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(printed.pages.size(), 1);
        bool logo = false;
        for (const rpt::Item &it : printed.pages[0].items)
            logo = logo || (it.kind == rpt::Item::Image && it.image.size() == samples::logo().size());
        QVERIFY(logo);

        // a printer that fails is reported the same plain way
        QVERIFY(!imprimirInscricao(samples::ficha(), nullptr, [](const rpt::Document &, QString *e) {
            *e = QStringLiteral("Nenhuma impressora instalada.");
            return false;
        }));
        QVERIFY(dialogs.wasShown(QStringLiteral("Nenhuma impressora instalada.")));
    }

    void houseHeaderAndFooterOnEveryPage()
    {
        QStringList pages;
        // 120 rows need at least three pages, so the header and footer repeat.
        pdfLines(samples::listing(120).layout(), "lista.pdf", &pages);
        QVERIFY(pages.size() >= 3);
        const reports::Organizador org = samples::organizador();
        const reports::EventoAtual ev = samples::evento();
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList ls = pdftest::lines(pages[i]);
            // Every page carries the organiser's contacts beside the championship, event, date and
            // place, then the title and column headings.
            for (const QStringList &needles : QList<QStringList>{
                     {org.organizador, "Campeonato:", ev.campeonato},
                     {"Site: " + org.site, "Evento:", ev.evento},
                     {"Fone: " + org.fone, "Data:", "05/03/2024"},
                     {"E-mail: " + org.email, "Local:", ev.local},
                     {"Pilotos Inscritos"},
                     {"NUM", "Piloto", "Equipe / Mecanica"}})
                QVERIFY2(pdftest::find(ls, needles) >= 0, qPrintable(needles.join(" / ")));
            const int notice = pdftest::find(ls, {"RESULTADOS EXTRA-OFICIAIS, SUJEITOS A DESCLASSIFICAÇÃO"});
            // The notice is searched from the top and must not be on the first line.
            QVERIFY(notice > 0);
            // The print stamp and page number come after the notice; pages count from 1.
            QVERIFY(pdftest::find(ls, {"Impresso em: 05/03/2024 09:05:07", QStringLiteral("Pag.: %1").arg(i + 1)},
                                  notice) > notice);
        }
        // printed positions carry the degree sign, not the ordinal mark
        QCOMPARE(reports::posicao(1), QString::fromUtf8("1\u00B0"));
        QCOMPARE(reports::posicao(12), QString::fromUtf8("12\u00B0"));
        // Row 25 of the listing is printed with that sign too.
        QVERIFY(pdftest::text(tmp.filePath("lista.pdf")).contains(QString::fromUtf8("25\u00B0")));
    }
};

QTEST_MAIN(TstInscricao)
#include "tst_inscricao.moc"
