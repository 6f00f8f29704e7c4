#include <QtTest>

#include <QLabel>

#include <csignal>

#include "Dialogs.h"
#include "ProgramFolder.h"
#include "SenderWatch.h"

namespace {

// A unique program name per run, so a real sender on the machine or a parallel
// test cannot change the answer.
QString uniqueName() { return QString("kiv_EnvioWhatsappTst%1").arg(QCoreApplication::applicationPid()); }

// Starts a copy of sleep under the given file name; comm would cut the name
// at 15 characters, the watch must not.
qint64 startNamed(const QString &folder, const QString &fileName, QProcess &proc)
{
    const QString path = folder + "/" + fileName;
    QFile::copy("/bin/sleep", path);
    QFile::setPermissions(path, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    proc.start(path, {"30"});
    proc.waitForStarted();
    return proc.processId();
}

}  // namespace

class TestSenderWatch : public QObject {
    Q_OBJECT
private slots:
    void findsProcessByFullName_data();
    void findsProcessByFullName();
    void timerSetsLight();
    void doubleClickStartsOrSaysOpen();
    void doubleClickStartsInstalledSenderOnProgramFolder();
};

void TestSenderWatch::findsProcessByFullName_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("with .exe") << ".exe";
    QTest::newRow("without .exe") << "";
    QTest::newRow("upper-case .EXE") << ".EXE";
}

void TestSenderWatch::findsProcessByFullName()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString name = uniqueName();
    QVERIFY(!SenderWatch::processRunning(name));
    QProcess proc;
    QVERIFY(startNamed(dir.path(), name + suffix, proc) > 0);
    QVERIFY(SenderWatch::processRunning(name));
    QVERIFY(SenderWatch::processRunning(name + ".exe"));
    QVERIFY(SenderWatch::processRunning(name.toUpper()));
    QVERIFY(!SenderWatch::processRunning(name.left(15)));
    proc.kill();
    proc.waitForFinished();
    QVERIFY(!SenderWatch::processRunning(name));
}

void TestSenderWatch::timerSetsLight()
{
    QTemporaryDir dir;
    SenderWatch watch;
    watch.setProgramName(uniqueName() + ".exe");
    QCOMPARE(watch.tmrChecaAPP()->interval(), 10000);
    QVERIFY(watch.tmrChecaAPP()->isActive());
    QSignalSpy light(&watch, &SenderWatch::senderRunning);

    watch.tmrChecaAPPTimer();
    QProcess proc;
    startNamed(dir.path(), uniqueName(), proc);
    watch.tmrChecaAPPTimer();
    proc.kill();
    proc.waitForFinished();
    // Gone without a word: the next tick turns the light red.
    watch.tmrChecaAPPTimer();
    QCOMPARE(light.size(), 3);
    QCOMPARE(light.at(0).at(0).toBool(), false);
    QCOMPARE(light.at(1).at(0).toBool(), true);
    QCOMPARE(light.at(2).at(0).toBool(), false);
}

void TestSenderWatch::doubleClickStartsOrSaysOpen()
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    const QString name = uniqueName();
    dlg::ScriptedDialogs dialogs;
    SenderWatch watch;
    watch.setProgramName(name);

    // Not installed: nothing starts, nothing is said.
    watch.lblWhatpsDblClick();
    QVERIFY(dialogs.shown.isEmpty());

    // Installed as a script that notes where it ran and who it is, then waits.
    QFile script(dir.path() + "/" + name);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ > iniciado.txt\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);

    QLabel lblWhatps("WhatsApp");
    watch.attachLabel(&lblWhatps);
    QTest::mouseDClick(&lblWhatps, Qt::LeftButton);
    const QString marker = dir.path() + "/iniciado.txt";
    QTRY_VERIFY(QFileInfo(marker).size() > 0);  // working folder is the program folder
    QVERIFY(dialogs.shown.isEmpty());

    QFile pidFile(marker);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const int pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    ::kill(pid, SIGKILL);

    // Already running: the operator is told so and nothing else starts.

    QProcess proc;
    startNamed(dir.path(), name + ".exe", proc);
    watch.lblWhatpsDblClick();
    QCOMPARE(dialogs.lastText(), QString("Envio para WhatsApp ja Aberto"));
    proc.kill();
    proc.waitForFinished();
    setProgramFolder(QString());
}

// The packages install the sender beside the station, away from the user's
// program folder: it is found there and still works on the program folder.
void TestSenderWatch::doubleClickStartsInstalledSenderOnProgramFolder()
{
    QTemporaryDir pasta, instalado;
    setProgramFolder(pasta.path());
    const QString name = uniqueName();
    dlg::ScriptedDialogs dialogs;
    SenderWatch watch;
    watch.setProgramName(name);
    watch.setInstallFolder(instalado.path());

    QFile script(instalado.path() + "/" + name);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$VELARDA_PASTA\" > pasta.txt.tmp && mv pasta.txt.tmp pasta.txt\n");
    script.close();
    script.setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);

    watch.lblWhatpsDblClick();
    QFile marker(pasta.path() + "/pasta.txt");  // started in the program folder
    QTRY_VERIFY(marker.exists());
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(marker.readAll()).trimmed(), pasta.path() + "/");
    QVERIFY(dialogs.shown.isEmpty());
    setProgramFolder(QString());
}

QTEST_MAIN(TestSenderWatch)
#include "tst_senderwatch.moc"
