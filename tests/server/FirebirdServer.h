#pragma once
// A Firebird server of the test's own: scripts/firebird-server.sh run on a
// program folder with a free port on this machine, stopped with the object.
// Nothing of the system's Firebird service is used or touched.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>

struct FirebirdServer {
    QString folder;
    quint16 port = 0;
    QString output;

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    static QString script() { return QStringLiteral(VELARDA_SOURCE_DIR "/scripts/firebird-server.sh"); }

    bool run(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{script()} + args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        output = QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    // Sets up and starts the server for folder/VORDALE.FDB; writes folder/acesso.ini.
    bool start(const QString &programFolder, quint16 onPort = 0)
    {
        folder = programFolder;
        if (onPort)
            port = onPort;
        else if (!port)
            port = freePort();
        return run({QStringLiteral("start"), folder, QString::number(port)});
    }
    bool stop() { return run({QStringLiteral("stop"), folder}); }

    ~FirebirdServer()
    {
        if (!folder.isEmpty())
            stop();
    }
};
