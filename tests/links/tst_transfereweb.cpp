// The transfer window offscreen, through its named controls, against the
// test site; the dialogs are scripted.

#include <QtTest>

#include "WebAutoPublisher.h"
#include "WindowOffice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTextEdit>

// Each private slot runs as its own test case and builds its own WindowOffice. The shared steps
// are a click on a named control followed by checks of the status panel, the light colour, the
// reply box and the web marks in the database. The cases do not rely on one another.
class TestTransfereWeb : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheDesignsControls();
    void transfersAndShowsTheSitesAnswer();
    void anOfflineSiteTurnsTheLightRed();
    void theAddressIsCheckedAndKept();
    void cancelStopsAHangingTransfer();
    void theEndListsEachRefusal();
    void theAutomaticModeWaitsWhileTheWindowIsOpen();
};

void TestTransfereWeb::opensWithTheDesignsControls()
{
    WindowOffice o;
    // QVERIFY2 leaves the case at once when the fixture failed to set up, and the fixture's error
    // becomes the failure message. Later lookups of controls therefore never run against a broken
    // fixture.
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    QCOMPARE(o.frm->windowTitle(), QStringLiteral("Transfere Dados para WEB"));
    // Pairs of object name and expected caption. The loop fails on the first button whose caption
    // differs from the design.
    const QList<QPair<const char *, QString>> buttons = {{"Button1", "Transferir Campeonato"},
                                                          {"Button2", "Transferir Categorias"},
                                                          {"Button3", "Transferir Pilotos"},
                                                          {"Button4", "Transferir Resultados"},
                                                          {"Button5", "Transferir Evento"}};
    for (const auto &b : buttons)
        QCOMPARE(o.c<QPushButton>(b.first)->text(), b.second);
    // The data labels show the fixture's championship row. The date is in dd/MM/yyyy form, so 5
    // March 2024 reads "05/03/2024".
    QCOMPARE(o.c<QLabel>("dbOrganizador")->text(), QStringLiteral("KIV CRONOMETRAGEM"));
    QCOMPARE(o.c<QLabel>("dbControleWeb")->text(), QStringLiteral("conta&chave=1"));
    QCOMPARE(o.c<QLabel>("dbCampeonato")->text(), QStringLiteral("COPA SÃO JOÃO"));
    QCOMPARE(o.c<QLabel>("dbData")->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(o.c<QTextEdit>("reResp")->toPlainText(), QStringLiteral("Retorno do Site"));
    // This is the state before any transfer: panel text "Status", a grey light, the log memo
    // hidden and Cancel disabled. Cancel only becomes usable while a transfer is running.
    QCOMPARE(o.panel(), QStringLiteral("Status"));
    QCOMPARE(o.light(), QColor(Qt::lightGray));
    QCOMPARE(o.c<web::StatusLight>("Shape1")->toolTip(), QStringLiteral("ONLINE"));
    QVERIFY(!o.c<QPlainTextEdit>("Memo1")->isVisible());
    QVERIFY(!o.c<QPushButton>("btnCancelar")->isEnabled());
    // The address box starts with the configured address, which here is the test site's base.
    QCOMPARE(o.c<QLineEdit>("edtEndereco")->text(), o.site.base());
}

void TestTransfereWeb::transfersAndShowsTheSitesAnswer()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // Button4 sends the results. One run is due, so the gauge ends at maximum 1 and value 1. The
    // reply box shows the site's raw body, including its newline.
    o.click("Button4");
    QCOMPARE(o.panel(), QStringLiteral("Resultado cadastrado com sucesso."));
    QCOMPARE(o.c<QTextEdit>("reResp")->toPlainText(), QStringLiteral("ok\n"));
    QCOMPARE(o.light(), QColor(Qt::green));
    QCOMPARE(o.c<QProgressBar>("Gauge1")->maximum(), 1);
    QCOMPARE(o.c<QProgressBar>("Gauge1")->value(), 1);
    QCOMPARE(o.c<QLabel>("lblOrganizador")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(o.web("resultados", o.run), QStringLiteral("S"));
    // Real values go on the wire with a decimal comma, so a final time of 8.5 is posted as "8,5".
    QCOMPARE(o.site.posts("/server/cad_resultado.php").first().field("TFINAL"), QStringLiteral("8,5"));

    // The event's "ok" is the event's: the championship still goes on its own.
    o.click("Button5");
    QCOMPARE(o.panel(), QStringLiteral("Evento cadastrado com sucesso."));
    o.click("Button1");
    QCOMPARE(o.panel(), QStringLiteral("Campeonato cadastrado com sucesso."));
    // With the received list emptied, the second championship click is answered from the mark
    // alone. It makes zero requests, not even the online check.
    o.site.received.clear();
    o.click("Button1");
    QCOMPARE(o.panel(), QStringLiteral("Campeonato ja cadastrado sistema web."));
    QCOMPARE(o.site.received.size(), 0);
    // Sent again, the event is already there.
    o.click("Button5");
    // The event is posted even though it is already marked. The site answers "existe", and the
    // panel reports that answer.
    QCOMPARE(o.panel(), QStringLiteral("Evento ja existe no sistema web."));
}

void TestTransfereWeb::anOfflineSiteTurnsTheLightRed()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // With the site down, the vehicles button fails. The panel counts the records left unsent, the
    // light turns red and the memo gets the exception line. The vehicle stays unmarked.
    o.site.down();
    o.click("Button3");
    // The end says what was left behind, not only that the site was away.
    QCOMPARE(o.panel(), QStringLiteral("1 registro(s) não enviado(s): o site não respondeu"));
    QCOMPARE(o.light(), QColor(Qt::red));
    QVERIFY(o.c<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("| Exception:")));
    QCOMPARE(o.marked("veiculo"), 0);
    // No dialog is shown, so an offline site is reported inside the window rather than through a
    // modal box.
    QVERIFY(o.dialogs.shown.isEmpty());
}

void TestTransfereWeb::theAddressIsCheckedAndKept()
{
    // The case depends on the window opening with no address, which the prompt on the first click
    // confirms.
    WindowOffice o(nullptr, false);
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.c<QPushButton>("Button2")->click();
    QVERIFY(o.dialogs.lastText().startsWith(QStringLiteral("Informe o endereço do site")));
    // Without an address nothing is sent, not even the online check.
    QCOMPARE(o.site.received.size(), 0);

    QLineEdit *e = o.c<QLineEdit>("edtEndereco");
    e->setText(QStringLiteral("resultados sem http"));
    // setText alone never emits editingFinished, because QLineEdit only emits it on Return or loss
    // of focus. The signal is therefore raised by hand to run the address check.
    emit e->editingFinished();
    QVERIFY(o.dialogs.lastText().startsWith(QStringLiteral("Endereço do site inválido")));
    // An address without a scheme is refused with a dialog, and the box is cleared rather than
    // left holding the bad text.
    QCOMPARE(e->text(), QString());
    // A trailing slash is accepted but stripped, so base + "/" comes back as base.
    e->setText(o.site.base() + QStringLiteral("/"));
    emit e->editingFinished();
    QCOMPARE(e->text(), o.site.base());
    // Changing the time limit is saved at once. loadConfig reads back both the kept address and
    // the 7 seconds with no further action.
    o.c<QSpinBox>("edtTempoLimite")->setValue(7);
    const web::WebConfig c = web::loadConfig();
    QCOMPARE(c.endereco, o.site.base());
    QCOMPARE(c.tempoLimiteSeg, 7);
    o.click("Button2");
    QCOMPARE(o.panel(), QStringLiteral("Categoria cadastrado com sucesso."));
}

void TestTransfereWeb::theEndListsEachRefusal()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // There is one category, one vehicle and two runs, a and b, on top of the fixture's own run.
    const int cat = o.categoria("B", "B", 0);
    const int v = o.veiculo("13", QStringLiteral("BIA"));
    const int a = o.corrida(v, cat, 9);
    const int b = o.corrida(v, cat, 10);
    // The custom handler refuses only runs a and b, with a 400 and a Windows-1252 body. Returning
    // nullopt leaves every other request, the fixture's run included, to the site's normal answer.
    o.site.custom = [&](const SiteRequest &r) -> std::optional<SiteAnswer> {
        const QString codigo = r.field(QStringLiteral("CODIGO"));
        if (codigo == QString::number(a) || codigo == QString::number(b))
            return SiteAnswer{"400 Bad Request", win1252::encode(QStringLiteral("erro: TFINAL inválido ") + codigo + "\n"),
                              {}};
        return std::nullopt;
    };
    o.click("Button4");
    // The panel shows only the heading line. The reply box lists each refusal as "Resultado
    // <code>: <body's first line>", with the body's own newline dropped.
    QCOMPARE(o.panel(), QStringLiteral("2 registros recusados:"));
    QCOMPARE(o.c<QTextEdit>("reResp")->toPlainText(),
             QStringLiteral("2 registros recusados:\nResultado %1: erro: TFINAL inválido %1\n"
                            "Resultado %2: erro: TFINAL inválido %2")
                 .arg(a)
                 .arg(b));
    // The fixture's run is still accepted and marked, so exactly one run carries the mark. The
    // site answered every request, so the light stays green.
    QCOMPARE(o.web("resultados", o.run), QStringLiteral("S"));
    QCOMPARE(o.marked("resultados"), 1);
    QCOMPARE(o.light(), QColor(Qt::green));
}

void TestTransfereWeb::cancelStopsAHangingTransfer()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.corrida(o.veiculo("13", QStringLiteral("BIA")), o.categoria("B", "B", 0), 9);
    // A 60-second limit keeps the time limit from ending the hung request first. Only Cancel can
    // end it within the test.
    web::saveConfig({o.site.base(), 60, false});
    o.c<QSpinBox>("edtTempoLimite")->setValue(60);
    o.site.mode = WebTestSite::Mode::Hang;
    // click() returns while the request is still pending. QTRY_COMPARE spins the event loop until
    // the hanging site holds one request.
    o.c<QPushButton>("Button4")->click();
    QTRY_COMPARE(o.site.received.size(), 1);
    // During a transfer the send buttons are disabled and Cancel is enabled.
    QVERIFY(!o.c<QPushButton>("Button4")->isEnabled());
    QVERIFY(o.c<QPushButton>("btnCancelar")->isEnabled());
    o.c<QPushButton>("btnCancelar")->click();
    // After Cancel, the button comes back only once the transfer has wound down, so the check
    // polls until then.
    QTRY_VERIFY(o.c<QPushButton>("Button4")->isEnabled());
    QCOMPARE(o.panel(), QStringLiteral("Transferência cancelada."));
    // Cancel sends nothing further and marks nothing.
    QCOMPARE(o.site.received.size(), 1);
    QCOMPARE(o.marked("resultados"), 0);
}

void TestTransfereWeb::theAutomaticModeWaitsWhileTheWindowIsOpen()
{
    WebOffice holder;  // only for the program folder while the publisher is made
    QVERIFY2(holder.t.isValid(), qPrintable(holder.t.error()));
    int camp = 0, evento = 0;
    // The publisher reads the championship and event through lambdas that capture camp and evento
    // by reference. The values assigned once the window exists are therefore the ones it uses in
    // later turns.
    web::WebAutoPublisher pub(QLatin1String(TDM::kConnection), [&] { return camp; }, [&] { return evento; });
    {
        WindowOffice o(&pub);
        QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
        camp = o.camp;
        evento = o.evento;
        // While the transfer window is open the publisher is paused.
        QVERIFY(pub.isPaused());
        QCheckBox *cb = o.c<QCheckBox>("cbAutomatico");
        QVERIFY(!cb->isChecked());
        // Ticking the box enables the publisher and saves automatico = true in the configuration.
        cb->click();
        QVERIFY(pub.isEnabled());
        QVERIFY(web::loadConfig().automatico);
        // A 200 ms wait with zero requests shows that a paused publisher sends nothing, even when
        // enabled.
        QTest::qWait(200);
        QCOMPARE(o.site.received.size(), 0);
        // The spy is created before the window closes, so a turn that starts at once is not
        // missed.
        QSignalSpy turns(&pub, &web::WebAutoPublisher::turnFinished);
        // reject() closes the dialog and reset() destroys it. Only then is the publisher expected
        // to resume.
        o.frm->reject();
        o.frm.reset();
        QVERIFY(!pub.isPaused());
        // The resumed turn must finish within 10 seconds. It marks the fixture's run and leaves
        // nothing pending.
        QVERIFY(turns.wait(10000));
        QCOMPARE(o.marked("resultados"), 1);
        QCOMPARE(pub.pending(), 0);
        // The publisher is switched off before the window fixture and then the publisher go out of
        // scope.
        pub.setEnabled(false);
    }
}

QTEST_MAIN(TestTransfereWeb)
#include "tst_transfereweb.moc"
