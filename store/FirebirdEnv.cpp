#include "FirebirdEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <unistd.h>

#include <utility>

namespace {

const char *const kSystemRoots[] = {
    "/usr/lib/x86_64-linux-gnu/firebird/3.0",
    "/usr/lib/aarch64-linux-gnu/firebird/3.0",
    "/usr/lib/firebird/3.0",
    "/opt/firebird",
};

QString findSystemRoot()
{
    for (const char *root : kSystemRoots)
        if (QFileInfo::exists(QString::fromLatin1(root) + QStringLiteral("/plugins")))
            return QString::fromLatin1(root);
    return QString();
}

// Classic mode shares the file between processes; a short connect time-out
// keeps a kiosk or a registration computer answering when the main
// station's computer is switched off (the client's default waits minutes).
const QByteArray kConf = "ServerMode = Classic\nConnectTimeout = 10\n";

bool writeConf(const QString &dir)
{
    QSaveFile conf(dir + QStringLiteral("/firebird.conf"));
    return conf.open(QIODevice::WriteOnly) && conf.write(kConf) == kConf.size() && conf.commit();
}

bool fillRoot(const QString &dir, const QString &system)
{
    if (!writeConf(dir))
        return false;
    for (const char *name : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf"}) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        const QString link = dir + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target) && !QFileInfo(link).isSymLink())
            QFile::link(target, link);
    }
    // The engine refuses a character-set module that resolves outside its
    // root, so the intl folder is a real copy rather than a link. The module
    // goes last and through a temporary name: its presence marks a whole root.
    QDir().mkpath(dir + QStringLiteral("/intl"));
    for (const char *name : {"intl/fbintl.conf", "intl/libfbintl.so"}) {
        const QString source = QFileInfo(system + QLatin1Char('/') + QLatin1String(name)).canonicalFilePath();
        const QString target = dir + QLatin1Char('/') + QLatin1String(name);
        const QString partial = target + QStringLiteral(".%1").arg(getpid());
        QFile::remove(partial);
        if (source.isEmpty() || !QFile::copy(source, partial) || !QFile::rename(partial, target)) {
            QFile::remove(partial);
            if (!QFileInfo::exists(target))
                return false;
        }
    }
    return true;
}

}  // namespace

QString prepareSharedFirebirdEngine()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return qEnvironmentVariable("FIREBIRD");
    const QString system = findSystemRoot();
    if (system.isEmpty())
        return QString();

    const QString root = QDir::tempPath() + QStringLiteral("/velarda-firebird-%1").arg(getuid());
    if (!QFileInfo::exists(root + QStringLiteral("/intl/libfbintl.so"))) {
        // Several programs may start together: build aside, then rename into place.
        QTemporaryDir staging(root + QStringLiteral("-XXXXXX"));
        staging.setAutoRemove(true);
        if (!staging.isValid() || !fillRoot(staging.path(), system))
            return QString();
        if (QDir().rename(staging.path(), root))
            staging.setAutoRemove(false);
        else if (!QFileInfo::exists(root + QStringLiteral("/intl/libfbintl.so")) && !fillRoot(root, system))
            return QString();  // a root someone began (its lock folder only, say) is finished in place
    } else {
        QFile conf(root + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::ReadOnly) || conf.readAll() != kConf)
            writeConf(root);  // made by an older version of the programs
    }
    qputenv("FIREBIRD", root.toLocal8Bit());
    // The engine's lock table and sort files default to a folder under the
    // system's temporary folder shared by every user: whoever used Firebird
    // first owns it and every other user is refused. Ours are per user, in
    // the root folder, so the station, the kiosk and the tools of one user
    // share one lock table.
    for (const auto &[variable, folder] : {std::pair<const char *, const char *>{"FIREBIRD_LOCK", "/lock"},
                                           {"FIREBIRD_TMP", "/tmp"}}) {
        if (qEnvironmentVariableIsSet(variable))
            continue;
        const QString path = root + QLatin1String(folder);
        QDir().mkpath(path);
        qputenv(variable, path.toLocal8Bit());
    }
    return root;
}
