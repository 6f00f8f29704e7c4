#pragma once
// isql-fb on a test's database file, as an operator would run it beside the
// programs: through the same per-user engine folder (the environment this
// process set when it opened its first database), so it shares their locks.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

struct IsqlResult {
    bool ok = false;  // found, ran, exit 0 and nothing on stderr
    QString out;
    QString err;
};

inline IsqlResult runIsql(const QString &databasePath, const QByteArray &script)
{
    IsqlResult r;
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        r.err = QStringLiteral("isql-fb (firebird3.0-utils) is needed");
        return r;
    }
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-p"),
                   QStringLiteral("tracklamp"), databasePath});
    if (!p.waitForStarted(5000)) {
        r.err = p.errorString();
        return r;
    }
    p.write(script);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && r.err.isEmpty();
    return r;
}
