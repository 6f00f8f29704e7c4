// The transfer window offscreen, through its named controls, against the
// test site; the dialogs are scripted.

#include <QtTest>

#include "Dialogs.h"
#include "TDM.h"
#include "TfrmTransfereWeb.h"
#include "WebAutoPublisher.h"
#include "WebOffice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTextEdit>

struct WindowOffice : WebOffice {
    dlg::ScriptedDialogs dialogs;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmTransfereWeb> frm;
    int run = 0;

    explicit WindowOffice(web::WebAutoPublisher *automatico = nullptr, bool configured = true)
    {
        if (!t.isValid())
            return;
        run = corrida(veiculo("12", QStringLiteral("ANA")), categoria("A", "A", 0), 8.5);
        if (configured)
            web::saveConfig({site.base(), 2, false});
        dm = std::make_unique<TDM>();
        dm->openDatabase(t.path());
        dm->qryCampeonato->close();
        dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm->qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm->qryCampeonato->open();
        frm = std::make_unique<TfrmTransfereWeb>(dm.get(), automatico);
        frm->show();
    }
    ~WindowOffice() { frm.reset(); dm.reset(); }
    template <class T>
    T *c(const char *name) { return frm->findChild<T *>(QLatin1String(name)); }
    QString panel() { return c<QLabel>("Panel1")->text(); }
    QColor light() { return c<web::StatusLight>("Shape1")->color(); }
    void click(const char *button)
    {
        c<QPushButton>(button)->click();
        QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>("Button1")->isEnabled(), 20000);
    }
};

class TestTransfereWeb : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheDesignsControls();
    void transfersAndShowsTheSitesAnswer();
    void anOfflineSiteTurnsTheLightRed();
    void theAddressIsCheckedAndKept();
    void cancelStopsAHangingTransfer();
    void theAutomaticModeWaitsWhileTheWindowIsOpen();
};

void TestTransfereWeb::opensWithTheDesignsControls()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    QCOMPARE(o.frm->windowTitle(), QStringLiteral("Transfere Dados para WEB"));
    const QList<QPair<const char *, QString>> buttons = {{"Button1", "Transferir Campeonato"},
                                                          {"Button2", "Transferir Categorias"},
                                                          {"Button3", "Transferir Pilotos"},
                                                          {"Button4", "Transferir Resultados"},
                                                          {"Button5", "Transferir Evento"}};
    for (const auto &b : buttons)
        QCOMPARE(o.c<QPushButton>(b.first)->text(), b.second);
    QCOMPARE(o.c<QLabel>("dbOrganizador")->text(), QStringLiteral("KIV CRONOMETRAGEM"));
    QCOMPARE(o.c<QLabel>("dbControleWeb")->text(), QStringLiteral("conta&chave=1"));
    QCOMPARE(o.c<QLabel>("dbCampeonato")->text(), QStringLiteral("COPA SÃO JOÃO"));
    QCOMPARE(o.c<QLabel>("dbData")->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(o.c<QTextEdit>("reResp")->toPlainText(), QStringLiteral("Retorno do Site"));
    QCOMPARE(o.panel(), QStringLiteral("Status"));
    QCOMPARE(o.light(), QColor(Qt::lightGray));
    QCOMPARE(o.c<web::StatusLight>("Shape1")->toolTip(), QStringLiteral("ONLINE"));
    QVERIFY(!o.c<QPlainTextEdit>("Memo1")->isVisible());
    QVERIFY(!o.c<QPushButton>("btnCancelar")->isEnabled());
    QCOMPARE(o.c<QLineEdit>("edtEndereco")->text(), o.site.base());
}

void TestTransfereWeb::transfersAndShowsTheSitesAnswer()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.click("Button4");
    QCOMPARE(o.panel(), QStringLiteral("Resultado cadastrado com sucesso."));
    QCOMPARE(o.c<QTextEdit>("reResp")->toPlainText(), QStringLiteral("ok\n"));
    QCOMPARE(o.light(), QColor(Qt::green));
    QCOMPARE(o.c<QProgressBar>("Gauge1")->maximum(), 1);
    QCOMPARE(o.c<QProgressBar>("Gauge1")->value(), 1);
    QCOMPARE(o.c<QLabel>("lblOrganizador")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(o.web("resultados", o.run), QStringLiteral("S"));
    QCOMPARE(o.site.posts("/server/cad_resultado.php").first().field("TFINAL"), QStringLiteral("8,5"));

    // The event marks the championship; its own button then only says so.
    o.click("Button5");
    QCOMPARE(o.panel(), QStringLiteral("Evento cadastrado com sucesso."));
    o.site.received.clear();
    o.click("Button1");
    QCOMPARE(o.panel(), QStringLiteral("Campeonato ja cadastrado sistema web."));
    QCOMPARE(o.site.received.size(), 0);
    // Sent again, the event is already there.
    o.click("Button5");
    QCOMPARE(o.panel(), QStringLiteral("Evento ja existe no sistema web."));
}

void TestTransfereWeb::anOfflineSiteTurnsTheLightRed()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.site.down();
    o.click("Button3");
    QVERIFY2(o.panel().endsWith(QStringLiteral(" : OFFLINE")), qPrintable(o.panel()));
    QCOMPARE(o.light(), QColor(Qt::red));
    QVERIFY(o.c<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("| Exception:")));
    QCOMPARE(o.marked("veiculo"), 0);
    QVERIFY(o.dialogs.shown.isEmpty());
}

void TestTransfereWeb::theAddressIsCheckedAndKept()
{
    WindowOffice o(nullptr, false);
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.c<QPushButton>("Button2")->click();
    QVERIFY(o.dialogs.lastText().startsWith(QStringLiteral("Informe o endereço do site")));
    QCOMPARE(o.site.received.size(), 0);

    QLineEdit *e = o.c<QLineEdit>("edtEndereco");
    e->setText(QStringLiteral("resultados sem http"));
    emit e->editingFinished();
    QVERIFY(o.dialogs.lastText().startsWith(QStringLiteral("Endereço do site inválido")));
    QCOMPARE(e->text(), QString());
    e->setText(o.site.base() + QStringLiteral("/"));
    emit e->editingFinished();
    QCOMPARE(e->text(), o.site.base());
    o.c<QSpinBox>("edtTempoLimite")->setValue(7);
    const web::WebConfig c = web::loadConfig();
    QCOMPARE(c.endereco, o.site.base());
    QCOMPARE(c.tempoLimiteSeg, 7);
    o.click("Button2");
    QCOMPARE(o.panel(), QStringLiteral("Categoria cadastrado com sucesso."));
}

void TestTransfereWeb::cancelStopsAHangingTransfer()
{
    WindowOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.corrida(o.veiculo("13", QStringLiteral("BIA")), o.categoria("B", "B", 0), 9);
    web::saveConfig({o.site.base(), 60, false});
    o.c<QSpinBox>("edtTempoLimite")->setValue(60);
    o.site.mode = WebTestSite::Mode::Hang;
    o.c<QPushButton>("Button4")->click();
    QTRY_COMPARE(o.site.received.size(), 1);
    QVERIFY(!o.c<QPushButton>("Button4")->isEnabled());
    QVERIFY(o.c<QPushButton>("btnCancelar")->isEnabled());
    o.c<QPushButton>("btnCancelar")->click();
    QTRY_VERIFY(o.c<QPushButton>("Button4")->isEnabled());
    QCOMPARE(o.panel(), QStringLiteral("Transferência cancelada."));
    QCOMPARE(o.site.received.size(), 1);
    QCOMPARE(o.marked("resultados"), 0);
}

void TestTransfereWeb::theAutomaticModeWaitsWhileTheWindowIsOpen()
{
    WebOffice holder;  // only for the program folder while the publisher is made
    QVERIFY2(holder.t.isValid(), qPrintable(holder.t.error()));
    int camp = 0, evento = 0;
    web::WebAutoPublisher pub(QLatin1String(TDM::kConnection), [&] { return camp; }, [&] { return evento; });
    {
        WindowOffice o(&pub);
        QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
        camp = o.camp;
        evento = o.evento;
        QVERIFY(pub.isPaused());
        QCheckBox *cb = o.c<QCheckBox>("cbAutomatico");
        QVERIFY(!cb->isChecked());
        cb->click();
        QVERIFY(pub.isEnabled());
        QVERIFY(web::loadConfig().automatico);
        QTest::qWait(200);
        QCOMPARE(o.site.received.size(), 0);
        QSignalSpy turns(&pub, &web::WebAutoPublisher::turnFinished);
        o.frm->reject();
        o.frm.reset();
        QVERIFY(!pub.isPaused());
        QVERIFY(turns.wait(10000));
        QCOMPARE(o.marked("resultados"), 1);
        QCOMPARE(pub.pending(), 0);
        pub.setEnabled(false);
    }
}

QTEST_MAIN(TestTransfereWeb)
#include "tst_transfereweb.moc"
