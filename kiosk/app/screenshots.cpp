// Pictures of the kiosk's two windows on a fresh demo database, for the
// documentation and for judging the look without a kiosk at hand:
//   kiosk-screenshots [FOLDER] [WIDTHxHEIGHT]
// writes FOLDER/kiosk-principal.png and FOLDER/kiosk-resultados.png.

#include "Dialogs.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "KioskLook.h"
#include "KioskTDM.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "SaidaTicket.h"
#include "Schema.h"
#include "TfrmPrincipal.h"
#include "TfrmResultados.h"
#include "Connection.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Printing always reports success and the preview does nothing, so the pictures need no printer
// and no window beyond the two being shot.
class SemImpressora : public kiosk::SaidaTicket {
public:
    bool imprimir(const rpt::Document &, QString *) override { return true; }
    void visualizar(const rpt::Document &, QWidget *) override {}
};

}  // namespace

int main(int argc, char **argv)
{
    // Without a display it renders offscreen; a platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VelardaApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = app.arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral(VELARDA_DOCS);
    QSize size(1920, 1080);
    // The size argument is "WIDTHxHEIGHT", for example "1280x720"; anything that doesn't split
    // into two parts keeps 1920x1080, and a part that isn't a number becomes 0.
    if (args.size() > 2) {
        const QStringList wh = args.at(2).split(QLatin1Char('x'));
        if (wh.size() == 2)
            size = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    prepareSharedFirebirdEngine();

    QTemporaryDir tmp;
    const QString db = tmp.filePath(QStringLiteral("VORDALE.FDB"));
    QString error;
    if (!schema::createDatabase(db, &error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    {
        QSqlDatabase seed = store::openDatabase(db, QStringLiteral("seed"));
        schema::seedDemo(seed, schema::SeedSize::Demo);
    }
    store::closeDatabase(QStringLiteral("seed"));
    // In alone mode the kiosk opens VORDALE.FDB from the program folder, so the folder is set to
    // the temporary one holding the demo database.
    setProgramFolder(tmp.path() + QLatin1Char('/'));

    kiosk::setPausa([](int) {});
    kiosk::TDM dm;
    SemImpressora saida;
    kiosk::OpcoesInicio opcoes;
    opcoes.sozinho = true;  // the local demo file
    opcoes.aoFundo = false;  // the pictures show the connected window
    kiosk::TfrmPrincipal principal(&dm, &saida, opcoes);
    principal.resize(size);
    principal.show();
    QDir().mkpath(out);

    // Types car 10 and presses "+" twice, then holds "-" down through the picture so a pressed
    // button shows, letting it go only after the grab.
    QTest::keyClick(principal.edtNumero, Qt::Key_1);
    QTest::keyClick(principal.edtNumero, Qt::Key_0);
    QTest::keyClick(principal.edtNumero, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(principal.edtNumero, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyPress(principal.edtNumero, Qt::Key_Minus, Qt::KeypadModifier);
    QApplication::processEvents();
    bool ok = principal.grab().save(out + QStringLiteral("/kiosk-principal.png"));
    QTest::keyRelease(principal.edtNumero, Qt::Key_Minus, Qt::KeypadModifier);

    dlg::ScriptedDialogs scripted;
    // The results dialog is not run modally; this function shows it at the picture size, holds "+"
    // down, saves the picture and answers Rejected, so abrirResultados returns at once.
    scripted.modals << [&](QDialog *d) {
        auto *r = static_cast<kiosk::TfrmResultados *>(d);
        r->setWindowState(Qt::WindowNoState);
        r->resize(size);
        r->show();
        QTest::keyClick(r->gridResultados, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyPress(r->gridResultados, Qt::Key_Plus, Qt::KeypadModifier);
        QApplication::processEvents();
        ok = r->grab().save(out + QStringLiteral("/kiosk-resultados.png")) && ok;
        r->hide();
        return int(QDialog::Rejected);
    };
    principal.abrirResultados();
    if (!principal.pnlStatus->text().isEmpty())
        qWarning("status: %s", qPrintable(principal.pnlStatus->text()));
    qInfo("%s/kiosk-principal.png, %s/kiosk-resultados.png", qPrintable(out), qPrintable(out));
    // The exit code is 1 if either picture failed to save.
    return ok ? 0 : 1;
}
