// The kiosk as a driver meets it: keypad sequences through the main and
// results windows on a real database file, the list rules, the red notice,
// printing and previewing, and the faults it must ride out.

#include "Connection.h"
#include "Dialogs.h"
#include "DiscoveryServer.h"
#include "ErrorHook.h"
#include "KioskLook.h"
#include "KioskOffice.h"
#include "KioskTDM.h"
#include "PdfText.h"
#include "ProgramFolder.h"
#include "Publicacao.h"
#include "Render.h"
#include "SaidaTicket.h"
#include "TfrmPrincipal.h"
#include "TfrmResultados.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <memory>

using kiosk::TfrmPrincipal;
using kiosk::TfrmResultados;

namespace {

// The printer: keeps every ticket, fails on request.
struct Printer : kiosk::SaidaTicket {
    QList<rpt::Document> printed, previewed;
    QString failure;
    bool imprimir(const rpt::Document &doc, QString *erro) override
    {
        if (!failure.isEmpty()) {
            *erro = failure;
            return false;
        }
        printed << doc;
        return true;
    }
    void visualizar(const rpt::Document &doc, QWidget *) override { previewed << doc; }
};

// What the screen showed during each two-second wait.
struct Pauses {
    struct Seen {
        int ms;
        QString instrucao, instrucaoStyle, aviso;
    };
    QList<Seen> seen;
    QLabel *instrucao = nullptr;
    Pauses()
    {
        kiosk::setPausa([this](int ms) {
            Seen s{ms, instrucao ? instrucao->text() : QString(), instrucao ? instrucao->styleSheet() : QString(),
                   QString()};
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QLatin1String("Aguarde"))
                    if (auto *l = w->findChild<QLabel *>(QStringLiteral("lblAguarde")))
                        s.aviso = l->text();
            seen << s;
        });
    }
    ~Pauses() { kiosk::setPausa(nullptr); }
};

// A kiosk started in the test database's folder, set to work alone on its
// VORDALE.FDB (quiet()), or looking for a main station on 127.0.0.1.
struct Kiosk {
    kiosk::TDM dm;
    Printer printer;
    Pauses pauses;
    QUdpSocket silent;
    std::unique_ptr<TfrmPrincipal> w;

    explicit Kiosk(const QString &folder, kiosk::OpcoesInicio opcoes = quiet())
    {
        setProgramFolder(folder + QLatin1Char('/'));
        if (opcoes.portaDescoberta == 0) {
            silent.bind(QHostAddress::LocalHost, 0);
            opcoes.portaDescoberta = silent.localPort();
        }
        w = std::make_unique<TfrmPrincipal>(&dm, &printer, opcoes);
        pauses.instrucao = w->lblInstrucao;
    }
    ~Kiosk()
    {
        w.reset();
        setProgramFolder(QString());
    }
    static kiosk::OpcoesInicio quiet()
    {
        kiosk::OpcoesInicio o;
        o.alvoDescoberta = QHostAddress(QHostAddress::LocalHost);
        o.portaDescoberta = 0;
        o.esperaMs = 50;
        o.aoFundo = false;
        o.sozinho = true;
        return o;
    }
    // Looking for the main station on 127.0.0.1 (the silent port until a
    // test puts a station there), behind the window, again and again.
    static kiosk::OpcoesInicio looking()
    {
        kiosk::OpcoesInicio o = quiet();
        o.sozinho = false;
        o.aoFundo = true;
        o.esperaMs = 100;
        o.repeteMs = 100;
        o.acompanhaMs = 200;
        return o;
    }

    QLineEdit *box() const { return w->edtNumero; }
    void type(const QString &text) { QTest::keyClicks(box(), text); }
    void key(Qt::Key k) { QTest::keyClick(box(), k, Qt::KeypadModifier); }
    QStringList numbers() const
    {
        QStringList out;
        const NamedQuery *q = dm.qryPiloto;
        if (q->isOpen())
            for (int r = 0; r < q->recordCount(); ++r)
                out << q->value(r, QStringLiteral("PLACA")).toString();
        return out;
    }
    QString current() const { return dm.qryPiloto->text(QStringLiteral("PLACA")); }
    int gridRows() const { return w->gridPiloto->model()->rowCount(); }
    QString status() const { return w->pnlStatus->text(); }
};

void keyIn(QWidget *w, Qt::Key k) { QTest::keyClick(w, k, Qt::KeypadModifier); }

}  // namespace

class TstKioskWindows : public QObject {
    Q_OBJECT

private slots:
    void listRules()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        QVERIFY2(k.status().isEmpty(), qPrintable(k.status()));
        QCOMPARE(k.w->lblEvento->text(), QStringLiteral("2ª ETAPA"));
        // At start: the five vehicles registered last, in any championship.
        QCOMPARE(k.numbers(), (QStringList{"31", "1", "155", "154", "153"}));
        QCOMPARE(k.gridRows(), 5);

        // "1": up to 50 of the event's championship whose number contains 1,
        // in text order.
        k.type("1");
        const QStringList found = k.numbers();
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.mid(0, 4), (QStringList{"1", "10", "100", "101"}));
        QStringList sorted = found;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(found, sorted);
        QVERIFY(!found.contains("21"));  // past the 50th
        QCOMPARE(k.gridRows(), 50);

        k.type("2");
        QCOMPARE(k.numbers(), (QStringList{"112", "12", "120", "121", "122", "123", "124", "125", "126", "127",
                                           "128", "129"}));
        QCOMPARE(k.box()->text(), QStringLiteral("12"));

        // Another championship's car is only among the newest at start.
        k.key(Qt::Key_Slash);
        k.type("31");
        QCOMPARE(k.numbers(), QStringList{"131"});
        k.type("9");
        QCOMPARE(k.numbers(), QStringList());
        QVERIFY(k.status().contains("319"));

        // Typed text is a value, not SQL nor a pattern.
        for (const QString &odd : {QStringLiteral("1'"), QStringLiteral("1%"), QStringLiteral("1_")}) {
            k.key(Qt::Key_Slash);
            k.type(odd);
            QCOMPARE(k.numbers(), QStringList());
            QVERIFY2(k.status().contains(odd), qPrintable(k.status()));
        }
        k.key(Qt::Key_Slash);
        k.type("21");
        QCOMPARE(k.numbers(), (QStringList{"121", "21"}));
        QVERIFY(k.status().isEmpty());
    }

    void keypadInTheMainWindow()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.type("1");
        QCOMPARE(k.current(), QStringLiteral("1"));

        // Holding "-" lights the upper "+" button until it is let go; "+"
        // lights the lower "-". Neither rebuilds the list.
        k.key(Qt::Key_Plus);
        k.key(Qt::Key_Plus);
        QCOMPARE(k.current(), QStringLiteral("100"));
        QTest::keyPress(k.box(), Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(k.w->btnMais->isDown());
        QVERIFY(!k.w->btnMenos->isDown());
        QTest::keyPress(k.box(), Qt::Key_Minus, Qt::KeypadModifier, -1);
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"), true);
        QApplication::sendEvent(k.box(), &repeat);
        QVERIFY2(k.w->btnMais->isDown(), "an auto-repeated release is no release");
        QTest::keyRelease(k.box(), Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(!k.w->btnMais->isDown());
        QCOMPARE(k.current(), QStringLiteral("1"));
        k.key(Qt::Key_Minus);  // already at the first
        QCOMPARE(k.current(), QStringLiteral("1"));
        QTest::keyPress(k.box(), Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(k.w->btnMenos->isDown());
        QTest::keyRelease(k.box(), Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(!k.w->btnMenos->isDown());
        QCOMPARE(k.current(), QStringLiteral("10"));
        QCOMPARE(k.w->gridPiloto->currentIndex().row(), 1);
        for (int i = 0; i < 60; ++i)
            k.key(Qt::Key_Plus);
        QCOMPARE(k.dm.qryPiloto->currentIndex(), 49);  // stops at the last

        // The keypad's signs are never typed.
        k.key(Qt::Key_Asterisk);  // opens (and closes) nothing: vehicle "145" has no run
        QCOMPARE(k.box()->text(), QStringLiteral("1"));

        // "/" closes the list and empties the box; Enter then finds nothing.
        k.key(Qt::Key_Slash);
        QVERIFY(k.box()->text().isEmpty());
        QVERIFY(!k.dm.qryPiloto->isOpen());
        QCOMPARE(k.gridRows(), 0);
        k.pauses.seen.clear();
        QTest::keyClick(k.box(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(k.pauses.seen.size(), 1);
        QCOMPARE(k.pauses.seen.first().instrucao, QString::fromUtf8(kiosk::kNenhumRegistro));

        // Backspace is typing too: the list follows the box.
        k.type("12");
        QTest::keyClick(k.box(), Qt::Key_Backspace);
        QCOMPARE(k.numbers().size(), 50);
    }

    void keypadWithNumLockOffStillTypesTheNumber()
    {
        // NumLock off: the keypad's digits arrive as End, Down, PageDown ...
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.key(Qt::Key_End);
        k.key(Qt::Key_Down);
        QCOMPARE(k.box()->text(), QStringLiteral("12"));
        QCOMPARE(k.numbers().mid(0, 2), (QStringList{"112", "12"}));
        k.key(Qt::Key_Slash);
        const QList<Qt::Key> all{Qt::Key_Insert, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                                 Qt::Key_Clear, Qt::Key_Right, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageUp};
        for (const Qt::Key key : all)
            k.key(key);
        QCOMPARE(k.box()->text(), QStringLiteral("01234567"));  // and the length limit holds
        QVERIFY2(k.status().contains("8 caracteres"), qPrintable(k.status()));
        // The cursor keys of the main keyboard stay cursor keys.
        QTest::keyClick(k.box(), Qt::Key_Home);
        QCOMPARE(k.box()->text(), QStringLiteral("01234567"));
        QCOMPARE(k.box()->cursorPosition(), 0);
    }

    void redNoticeForACarWithoutRuns()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("7");
        QCOMPARE(k.numbers(), (QStringList{"107", "117", "127", "137", "147", "7"}));
        for (int i = 0; i < 5; ++i)
            k.key(Qt::Key_Plus);
        QCOMPARE(k.current(), QStringLiteral("7"));
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(k.pauses.seen.size(), 1);
        const auto &s = k.pauses.seen.first();
        QCOMPARE(s.ms, 2000);
        QCOMPARE(s.instrucao, QStringLiteral("NENHUM REGISTRO ENCONTRADO, TENTE NOVAMENTE"));
        QVERIFY(s.instrucaoStyle.contains("color: #e00000"));
        QCOMPARE(k.w->lblInstrucao->text(),
                 QStringLiteral("USE AS TECLAS  +  e  -  PARA SELECIONAR  e <ENTER> PARA CONTINUAR"));
        QVERIFY(k.w->lblInstrucao->styleSheet().contains("color: #000000"));
        QVERIFY(dialogs.shown.isEmpty());  // no results window
        QCOMPARE(k.box()->text(), QStringLiteral("7"));
    }

    void resultsShowOnlyTheEventsOwnRuns()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("12");
        k.key(Qt::Key_Plus);
        QCOMPARE(k.current(), QStringLiteral("12"));
        // Keys inside the modal window; what it showed is checked afterwards.
        bool ran = false;
        QString placa, piloto;
        QStringList heads, row0, row1;
        QList<bool> lit;
        QList<int> rows;
        dialogs.modals << [&](QDialog *d) -> int {
            ran = true;
            auto *r = qobject_cast<TfrmResultados *>(d);
            QTableView *grid = r->gridResultados;
            placa = r->lblPlaca->text();
            piloto = r->lblPiloto->text();
            QAbstractItemModel *m = grid->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                heads << m->headerData(c, Qt::Horizontal).toString();
                row0 << m->index(0, c).data().toString();
                row1 << m->index(1, c).data().toString();
            }
            rows << m->rowCount();
            QTest::keyPress(grid, Qt::Key_Plus, Qt::KeypadModifier);
            lit << r->btnMenos->isDown() << r->btnMais->isDown();
            QTest::keyRelease(grid, Qt::Key_Plus, Qt::KeypadModifier);
            lit << r->btnMenos->isDown();
            rows << grid->currentIndex().row();
            QTest::keyPress(grid, Qt::Key_Minus, Qt::KeypadModifier);
            lit << r->btnMais->isDown();
            QTest::keyRelease(grid, Qt::Key_Minus, Qt::KeypadModifier);
            lit << r->btnMais->isDown();
            rows << grid->currentIndex().row();
            keyIn(grid, Qt::Key_Escape);
            return d->result();
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QVERIFY(ran);
        QCOMPARE(placa, QStringLiteral("#12"));
        QCOMPARE(piloto, QStringLiteral("JOAO CARLOS DA SILVA"));
        QCOMPARE(heads, (QStringList{"DATA", "HORA", "B", "L", "CAT", "STATUS", "REACAO", "60PES", "T.PISTA",
                                     "T.FINAL"}));
        // Only the two ordinary runs of the latest event, newest first; the
        // newest was not measured at all.
        QCOMPARE(row0, (QStringList{"09/06/24", "11:30", "2", "E", "TRA", "Valido", "", "", "", ""}));
        QCOMPARE(row1, (QStringList{"09/06/24", "10:00", "1", "E", "TRA", "Valido", "0,123", "1,750", "7,125",
                                    "7,248"}));
        QCOMPARE(rows, (QList<int>{2, 1, 0}));
        QCOMPARE(lit, (QList<bool>{true, false, false, true, false}));
        QCOMPARE(dialogs.shown.size(), 1);
        // Esc: back to the list as it was.
        QCOMPARE(k.box()->text(), QStringLiteral("12"));
        QVERIFY(k.dm.qryPiloto->isOpen());
        QVERIFY(k.printer.printed.isEmpty());
    }

    // A small screen's window: the other columns give way, the total stays whole.
    void totalColumnFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("janela");
        QTest::newRow("1024x600") << QSize(1024, 600);
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void totalColumnFitsTheWindow()
    {
        QFETCH(QSize, janela);
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("12");
        k.key(Qt::Key_Plus);
        int direita = -1, largura = -1, texto = -1;
        dialogs.modals << [&](QDialog *d) -> int {
            auto *r = qobject_cast<TfrmResultados *>(d);
            r->setWindowState(Qt::WindowNoState);
            r->resize(janela);
            r->show();
            QTest::qWaitForWindowExposed(r);
            QApplication::processEvents();
            QTableView *grid = r->gridResultados;
            QHeaderView *h = grid->horizontalHeader();
            const int total = grid->model()->columnCount() - 1;
            direita = h->sectionViewportPosition(total) + h->sectionSize(total);
            largura = grid->viewport()->width();
            QFont negrito = grid->font();
            negrito.setBold(true);
            texto = h->sectionSize(total) - QFontMetrics(negrito).horizontalAdvance(grid->model()->index(1, total).data().toString());
            return QDialog::Rejected;
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QVERIFY(largura > 0);
        QVERIFY2(direita <= largura, qPrintable(QStringLiteral("%1 > %2").arg(direita).arg(largura)));
        QVERIFY2(texto > 0, qPrintable(QString::number(texto)));
    }

    void enterPrintsTheTicketAndStartsOver()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("12");
        k.key(Qt::Key_Plus);
        int result = -1;
        dialogs.modals << [&](QDialog *d) -> int {
            auto *r = qobject_cast<TfrmResultados *>(d);
            keyIn(r->gridResultados, Qt::Key_Plus);  // the heat-1 run
            QTest::keyClick(r->gridResultados, Qt::Key_Enter, Qt::KeypadModifier);
            result = d->result();
            return result;
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(k.printer.printed.size(), 1);
        // the notice, for two seconds, after the box was emptied
        QCOMPARE(k.pauses.seen.size(), 1);
        QCOMPARE(k.pauses.seen.first().ms, 2000);
        QCOMPARE(k.pauses.seen.first().aviso, QStringLiteral("Impressão em Andamento"));
        QVERIFY(k.box()->text().isEmpty());
        QVERIFY(!k.dm.qryPiloto->isOpen());

        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("ticket.pdf");
        QVERIFY(rpt::writePdf(k.printer.printed.first(), pdf));
        const QStringList ls = pdftest::lines(pdftest::text(pdf));
        for (const QStringList &needles : QList<QStringList>{
                 {"CAMPEONATO PAULISTA"}, {"2ª ETAPA"}, {"#12 JOAO SILVA (ZEZE)"}, {"BAT: 1"},
                 {"TOTAL (R+P)", "7,248"}, {"Entre 100m aos 201m", "1,875"}, {"ACESSE OS TEMPOS ON-LINE"}})
            QVERIFY2(pdftest::find(ls, needles) >= 0, qPrintable(needles.join(" ") + "\n" + ls.join("\n")));
        // Team "AB" is too short to print.
        QVERIFY(pdftest::find(ls, {"OPALA SS 4.1 -"}) < 0);

        // The next key brings the list back.
        k.type("7");
        QCOMPARE(k.numbers().size(), 6);
    }

    // With the station's site address beside the kiosk, the ticket's code
    // opens this very run on the site, by the database's identity.
    void theTicketsCodeOpensTheRunOnTheSite()
    {
        KioskOffice office;
        {
            QSettings ini(office.t.folder() + QStringLiteral("/web.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("web/endereco"), QStringLiteral("http://pista.local:8080/"));
        }
        QSqlQuery q(office.t.db());
        QVERIFY(q.exec(QStringLiteral("select codigo from resultados where cod_evento=%1 and cod_categoria=%2 "
                                      "and bateria='2'")
                           .arg(office.evento)
                           .arg(office.cat)) &&
                q.next());
        const QString link = QStringLiteral("http://pista.local:8080/corrida?b=%1&r=%2")
                                 .arg(publicacao::identidade(office.t.db()))
                                 .arg(q.value(0).toInt());
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("12");
        k.key(Qt::Key_Plus);
        dialogs.modals << [&](QDialog *d) -> int {
            auto *r = qobject_cast<TfrmResultados *>(d);
            // The newest run first: heat 2, which never had the event's code.
            QTest::keyClick(r->gridResultados, Qt::Key_Enter, Qt::KeypadModifier);
            return d->result();
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(k.printer.printed.size(), 1);
        QImage qr;
        for (const rpt::Item &it : k.printer.printed.first().pages.first().items)
            if (it.kind == rpt::Item::Image)
                qr = it.image;
        QCOMPARE(qr, rpt::qrImage(link));
    }

    void printerFailureKeepsTheResultsOpen()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.printer.failure = QStringLiteral("Ticket não impresso: Impressora não encontrada: BOBINA");
        QString shownThere;
        k.type("12");
        k.key(Qt::Key_Plus);
        dialogs.modals << [&](QDialog *d) -> int {
            auto *r = qobject_cast<TfrmResultados *>(d);
            QTest::keyClick(r->gridResultados, Qt::Key_Enter);
            // still open, the failure told on both windows, no notice
            const int after = d->result();
            if (after == QDialog::Accepted)
                return after;
            shownThere = r->lblStatus->isHidden() ? QString() : r->lblStatus->text();
            k.printer.failure.clear();
            QTest::keyClick(r->gridResultados, Qt::Key_Enter);  // paper back in
            return d->result();
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(k.status(), QStringLiteral("Ticket não impresso: Impressora não encontrada: BOBINA"));
        QCOMPARE(shownThere, k.status());
        QCOMPARE(k.printer.printed.size(), 1);
        QCOMPARE(k.pauses.seen.size(), 1);

        // The real printer path with a queue that does not exist.
        kiosk::SaidaImpressora missing(QStringLiteral("BOBINA_QUE_NAO_EXISTE"));
        QString erro;
        QVERIFY(!missing.imprimir(k.printer.printed.first(), &erro));
        QVERIFY2(erro.contains("BOBINA_QUE_NAO_EXISTE") || erro.contains("impressora", Qt::CaseInsensitive),
                 qPrintable(erro));
    }

    void asteriskPreviewsAndRebuildsTheList()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        dlg::ScriptedDialogs dialogs;
        k.type("12");
        k.key(Qt::Key_Plus);
        dialogs.modals << [&](QDialog *d) -> int {
            auto *r = qobject_cast<TfrmResultados *>(d);
            QTest::keyPress(r->gridResultados, Qt::Key_Asterisk, Qt::KeypadModifier);
            if (!k.printer.previewed.isEmpty())
                return -1;  // on release only
            QTest::keyRelease(r->gridResultados, Qt::Key_Asterisk, Qt::KeypadModifier);
            return d->result();
        };
        // "*" in the main window opens the results on its release.
        QTest::keyPress(k.box(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QVERIFY(dialogs.shown.isEmpty());
        QTest::keyRelease(k.box(), Qt::Key_Asterisk, Qt::KeypadModifier);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(k.printer.previewed.size(), 1);
        QVERIFY(k.printer.printed.isEmpty());
        QVERIFY(k.pauses.seen.isEmpty());
        // the box was emptied by the preview: the championship's first 50
        QVERIFY(k.box()->text().isEmpty());
        QCOMPARE(k.numbers().size(), 50);
        QCOMPARE(k.numbers().first(), QStringLiteral("1"));
    }

    void badInputIsToldAndForgotten()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.type("1234567890123");
        QCOMPARE(k.box()->text(), QStringLiteral("12345678"));
        QVERIFY2(k.status().contains("8 caracteres"), qPrintable(k.status()));
        k.key(Qt::Key_Slash);
        k.type("ABC");
        QCOMPARE(k.numbers(), QStringList());
        QVERIFY2(k.status().contains("número"), qPrintable(k.status()));
        k.key(Qt::Key_Slash);
        k.type("11");
        QCOMPARE(k.numbers(), (QStringList{"11", "110", "111", "112", "113", "114", "115", "116", "117", "118",
                                           "119"}));
        QVERIFY(k.status().isEmpty());
        // Too long for the column, given by other means than the box.
        QVERIFY_THROWS_EXCEPTION(VelardaError, k.dm.buscaPilotos(QString(9, QLatin1Char('1'))));
    }

    void databaseGoesAwayAndComesBack()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.type("1");
        QCOMPARE(k.numbers().size(), 50);
        // The station's server drops the kiosk's attachment: the next key
        // reconnects by itself.
        auto dropKiosk = [&] {
            QSqlQuery q(office.t.db());
            QVERIFY2(q.exec("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"),
                     qPrintable(q.lastError().text()));
        };
        auto attachment = [] {
            QSqlQuery q(QSqlDatabase::database(QLatin1String(kiosk::TDM::kConnection), false));
            return q.exec("select current_connection from rdb$database") && q.next() ? q.value(0).toLongLong() : -1;
        };
        const qlonglong first = attachment();
        dropKiosk();
        k.type("0");
        QCOMPARE(k.numbers().size(), 12);  // 10, 100 ... 109, 110
        QVERIFY(k.status().isEmpty());
        // Reconnected, by the kiosk or already by the query that met the drop.
        QVERIFY(attachment() > 0 && attachment() != first);
        // and the car chosen before the drop is still the one whose runs open
        k.key(Qt::Key_Plus);
        const qlonglong before = attachment();
        dropKiosk();
        QTest::keyClick(k.box(), Qt::Key_Enter);  // "100" has no runs: the red notice, not an error
        // Reconnected, by the kiosk or already by the query that met the drop.
        QVERIFY(attachment() > 0 && attachment() != before);
        QCOMPARE(k.current(), QStringLiteral("100"));
        QVERIFY(k.status().isEmpty());

        // Gone for longer: the file is away; every key says so.
        dropKiosk();
        const QString file = office.t.path(), away = file + ".away";
        QVERIFY(QFile::rename(file, away));
        QTest::keyClick(k.box(), Qt::Key_Backspace);
        QVERIFY2(k.status().contains("VORDALE.FDB"), qPrintable(k.status()));
        QTest::keyClick(k.box(), Qt::Key_Enter);  // nothing to open, no crash
        // Back again: the next key works, no restart.
        QVERIFY(QFile::rename(away, file));
        k.type("2");
        QCOMPARE(k.numbers().mid(0, 2), (QStringList{"112", "12"}));
        QVERIFY2(k.status().isEmpty(), qPrintable(k.status()));
        QCOMPARE(k.w->lblEvento->text(), QStringLiteral("2ª ETAPA"));
    }

    void followsTheEventRegisteredWhileRunning()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.type("1");
        QCOMPARE(k.numbers().size(), 50);
        // The next day's event, of the other championship, registered by the
        // station while the kiosk waits for drivers.
        const int novo = office.ins(QStringLiteral("INSERT INTO EVENTO (EVENTO, DATA, LOCAL, COD_CAMPEONATO) "
                                                   "VALUES (?, ?, ?, ?)"),
                                    {QStringLiteral("FINAL JEEP"), QDate(2024, 6, 10), QStringLiteral("GOIÂNIA"),
                                     office.campB});
        office.run(novo, office.carB31, office.cat, QStringLiteral("1"), QTime(9, 15),
                   {0.2, 1.9, 4.1, 6.2, 8.3, 8.5, 150.0});
        QTest::keyClick(k.box(), Qt::Key_Backspace);
        k.type("1");
        QCOMPARE(k.w->lblEvento->text(), QStringLiteral("FINAL JEEP"));
        QCOMPARE(k.numbers(), (QStringList{"1", "31"}));
        k.key(Qt::Key_Plus);
        dlg::ScriptedDialogs dialogs;
        QString piloto;
        int runs = 0;
        dialogs.modals << [&](QDialog *d) {
            auto *r = qobject_cast<TfrmResultados *>(d);
            piloto = r->lblPiloto->text();
            runs = r->gridResultados->model()->rowCount();
            return int(QDialog::Rejected);
        };
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(piloto, QStringLiteral("MARCIO ROMAO"));
        QCOMPARE(runs, 1);
    }

    void keysPressedDuringANoticeAreDropped()
    {
        // The real two-second wait, shortened: a key that comes while it
        // lasts neither types nor waits to be typed afterwards.
        QLineEdit box;
        box.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTimer::singleShot(30, &box, [&] {
            QTest::keyClick(&box, Qt::Key_5);
            QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        });
        kiosk::pausa(200);
        QApplication::processEvents();
        QVERIFY(box.text().isEmpty());
        QTest::keyClick(&box, Qt::Key_5);  // and keys work again afterwards
        QCOMPARE(box.text(), QStringLiteral("5"));
    }

    void longMessageKeepsTheWindowOnTheScreen()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.w->resize(1024, 600);
        k.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(k.w.get()));
        k.w->mostraStatus(QStringLiteral("Não foi possível conectar ao servidor 192.0.2.2. ")
                          + QStringLiteral("Unable to complete network request to host \"192.0.2.2\". ").repeated(3));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QCOMPARE(k.w->width(), 1024);
        QVERIFY(k.w->edtNumero->mapTo(k.w.get(), QPoint(k.w->edtNumero->width(), 0)).x() <= 1024);
        // The whole reason is there to read: the line wraps instead of being cut.
        QLabel *status = k.w->pnlStatus;
        QVERIFY(status->wordWrap());
        QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(status->height()).arg(status->heightForWidth(status->width()))));
        QVERIFY(status->heightForWidth(status->width()) > status->fontMetrics().height() * 2);
    }

    // The window is there at once, saying it looks for the station. Started
    // before the main station, the kiosk says so plainly, serves nothing and
    // keeps looking; when the station answers it joins it without a key
    // pressed, on the event the station runs (not the newest one), and
    // follows it when the station changes event.
    void startedBeforeTheStationJoinsItAndItsEvent()
    {
        KioskOffice office;
        Kiosk k(office.t.folder(), Kiosk::looking());
        QCOMPARE(k.status(), QStringLiteral("Procurando a estação…"));
        QVERIFY(!k.w->edtNumero->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(k.status(), kiosk::kAguardando, 5000);
        QTest::qWait(400);  // several searches meanwhile
        QVERIFY(!k.dm.conectado());
        QVERIFY(!k.w->edtNumero->isEnabled());
        QVERIFY(k.w->lblEvento->text().isEmpty());

        // The main station comes up (on this computer, without a Firebird
        // server: its file is reached directly) running the jeep cup.
        const quint16 port = k.silent.localPort();
        k.silent.close();
        std::atomic<int> evento{office.eventoB};
        discovery::DiscoveryServer station(nullptr, port);
        station.setEventSource([&] { return evento.load(); });
        QVERIFY(station.activate());
        QTRY_VERIFY_WITH_TIMEOUT(k.dm.conectado(), 10000);
        QCOMPARE(k.dm.codEvento(), office.eventoB);
        QCOMPARE(k.w->lblEvento->text(), QStringLiteral("ETAPA JEEP"));
        QVERIFY(k.w->edtNumero->isEnabled());
        QVERIFY2(k.status().isEmpty(), qPrintable(k.status()));

        evento = office.evento;
        QTRY_COMPARE_WITH_TIMEOUT(k.dm.codEvento(), office.evento, 10000);
        QCOMPARE(k.w->lblEvento->text(), QStringLiteral("2ª ETAPA"));
    }

    void connectsWhereTheDiscoveryPoints()
    {
        // A station answers: the kiosk goes to its database through the
        // Firebird server at that address, not to a local file.
        KioskOffice office;
        QUdpSocket station;
        QVERIFY(station.bind(QHostAddress::LocalHost, 0));
        const quint16 port = station.localPort();
        QSemaphore ready;
        std::unique_ptr<QThread> answer(QThread::create([&] {
            QUdpSocket s;
            station.close();
            s.bind(QHostAddress::LocalHost, port);
            ready.release();
            if (!s.waitForReadyRead(5000))
                return;
            const QNetworkDatagram req = s.receiveDatagram();
            s.writeDatagram(QByteArray("127.0.0.1:/srv/velarda/"), req.senderAddress(), req.senderPort());
        }));
        answer->start();
        ready.acquire();
        kiosk::OpcoesInicio o = Kiosk::quiet();
        o.sozinho = false;
        o.portaDescoberta = port;
        o.esperaMs = 300;
        Kiosk k(office.t.folder(), o);
        answer->wait();
        QCOMPARE(k.dm.linhaBanco(), QStringLiteral("127.0.0.1:/srv/velarda/VORDALE.FDB"));
        QVERIFY(!k.dm.conectado());
        QVERIFY2(k.status().contains("127.0.0.1"), qPrintable(k.status()));
        k.type("1");  // still running; still telling
        QVERIFY(!k.status().isEmpty());

        // Nobody answers: no database at all, and the public screen says why.
        kiosk::OpcoesInicio ninguem = Kiosk::quiet();
        ninguem.sozinho = false;
        Kiosk alone(office.t.folder(), ninguem);
        QVERIFY(!alone.dm.conectado());
        QVERIFY(alone.dm.linhaBanco().isEmpty());
        QCOMPARE(alone.status(), kiosk::kAguardando);
        // Only on purpose: the file in the kiosk's own folder.
        Kiosk local(office.t.folder());
        QCOMPARE(local.dm.linhaBanco(), QStringLiteral("VORDALE.FDB"));
        QVERIFY(local.dm.conectado());
    }

    void emptyDatabaseSaysSo()
    {
        KioskOffice office(false);
        Kiosk k(office.t.folder());
        QVERIFY2(k.status().contains("Nenhum evento"), qPrintable(k.status()));
        k.type("1");
        QCOMPARE(k.numbers(), QStringList());
        QTest::keyClick(k.box(), Qt::Key_Enter);
        QCOMPARE(k.pauses.seen.size(), 1);
    }

    void kioskNeverWrites()
    {
        KioskOffice office;
        Kiosk k(office.t.folder());
        k.type("12");
        QVERIFY_THROWS_EXCEPTION(VelardaError, k.dm.qryPiloto->edit());
        QVERIFY_THROWS_EXCEPTION(VelardaError, k.dm.qryResultados->edit());
        QVERIFY_THROWS_EXCEPTION(VelardaError, k.dm.qryEvento->insert());
    }
};

QTEST_MAIN(TstKioskWindows)
#include "tst_kiosk_windows.moc"
