/*
 * Checks whether the messaging sender is running and starts it when the operator double-clicks the
 * label. A timer calls tmrChecaAPPTimer every kInterval milliseconds, which emits senderRunning
 * from processRunning. processRunning walks the numeric entries of /proc and compares, through
 * bareName, the names processNames reports for each process. The double-click reaches
 * lblWhatpsDblClick through the event filter that attachLabel installs.
 */
#include "SenderWatch.h"

#include "Dialogs.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

namespace {

// Reduces a path to its uppercase base name without ".EXE", cutting at the last slash or
// backslash: "/opt/x/Sender.exe" becomes "SENDER". With no separator cut is -1, so the whole name
// is kept.
QString bareName(QString path)
{
    path = path.trimmed();
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString base = path.mid(cut + 1).toUpper();
    if (base.endsWith(QLatin1String(".EXE")))
        base.chop(4);
    return base;
}

}  // namespace

SenderWatch::SenderWatch(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, &SenderWatch::tmrChecaAPPTimer);
    m_timer.start();
}

QStringList SenderWatch::processNames(qint64 pid)
{
    QStringList names;
    const QString dir = QStringLiteral("/proc/%1/").arg(pid);
    QString exe = QFile::symLinkTarget(dir + QLatin1String("exe"));
    // When the executable has been replaced or deleted while running, the link target ends in "
    // (deleted)", ten characters that are removed before the base name is taken.
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    if (!exe.isEmpty())
        names << QFileInfo(exe).fileName();
    // Processes of other users hide their exe link but not their command line.
    QFile cmdline(dir + QLatin1String("cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        // argv[0] ends at the first NUL; when none is found within the 4096 bytes read, the whole
        // read is kept.
        const QByteArray argv0 = args.left(args.indexOf('\0'));
        if (!argv0.isEmpty())
            names << QString::fromLocal8Bit(argv0);
    }
    return names;
}

bool SenderWatch::processRunning(const QString &name)
{
    const QString wanted = bareName(name);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        for (const QString &n : processNames(pid))
            if (bareName(n) == wanted)
                return true;
    }
    return false;
}

void SenderWatch::tmrChecaAPPTimer() { emit senderRunning(processRunning(m_program)); }

void SenderWatch::lblWhatpsDblClick()
{
    if (processRunning(m_program)) {
        dlg::info(m_label, QStringLiteral("Envio para WhatsApp ja Aberto"));
        return;
    }
    const QString folder = programFolder();
    const QString installed = m_installFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_installFolder;
    // The program folder is searched before the install folder, and within each the bare name
    // before name plus ".exe"; the first regular, executable file found is started and the search
    // ends.
    for (const QString &place : {folder, installed + QLatin1Char('/')}) {
        for (const QString &candidate : {m_program, m_program + QLatin1String(".exe")}) {
            const QFileInfo file(place + candidate);
            if (!file.isFile() || !file.isExecutable())
                continue;
            // The sender writes its outbox into the station's program folder
            // even when it lives elsewhere (the packages' read-only folder).
            QProcess sender;
            sender.setProgram(file.absoluteFilePath());
            sender.setWorkingDirectory(folder);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // VELARDA_PASTA is added to the inherited environment and set to the program folder,
            // where the working directory is also placed.
            env.insert(QStringLiteral("VELARDA_PASTA"), folder);
            sender.setProcessEnvironment(env);
            // A failed start is not reported: the light stays red.
            sender.startDetached();
            return;
        }
    }
}

void SenderWatch::attachLabel(QWidget *lblWhatps)
{
    m_label = lblWhatps;
    if (lblWhatps)
        lblWhatps->installEventFilter(this);
}

bool SenderWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Only double-clicks on the attached label are consumed; every other event passes on
    // unchanged.
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        lblWhatpsDblClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
