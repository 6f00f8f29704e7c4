#include "FirebirdEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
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

QString g_problem;

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd *pw = getpwuid(geteuid());
    return pw && pw->pw_dir ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}

// A folder we may put our own root into: ours (or the system's) and
// writable by nobody else, so nobody can swap the root under us.
bool safeParent(const QString &path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_uid == geteuid() || st.st_uid == 0) && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

QString cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!xdg.isEmpty() && QFileInfo(xdg).isAbsolute())
        return xdg;
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
}

void refuse(const QString &why)
{
    g_problem = why;
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
}

}  // namespace

QString foreignFolderProblem(const QString &path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("A pasta %1 não existe (%2).").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 não é uma pasta (é um link ou um arquivo); por segurança o Firebird não a usa. "
                              "Apague-a e abra o programa de novo.")
            .arg(path);
    if (st.st_uid != geteuid()) {
        const passwd *pw = getpwuid(st.st_uid);
        const QString dono = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid);
        return QStringLiteral("A pasta %1 pertence a outro usuário (%2); por segurança o Firebird não a usa. "
                              "Peça ao administrador que a apague.")
            .arg(path, dono);
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("A pasta %1 pode ser alterada por outros usuários (permissões %2); por segurança "
                              "o Firebird não a usa. Apague-a e abra o programa de novo.")
            .arg(path)
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return QString();
}

QString firebirdEngineProblem() { return g_problem; }

QString firebirdEngineRootPath()
{
    // The runtime folder is the user's own, 0700, and emptied at logout; a
    // runtime folder inherited from another account (su) is not ours.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && foreignFolderProblem(runtime).isEmpty())
        return runtime + QStringLiteral("/velarda-firebird");
    const QString cache = cacheFolder();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/velarda-firebird");
}

QString prepareSharedFirebirdEngine()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return qEnvironmentVariable("FIREBIRD");
    const QString system = findSystemRoot();
    if (system.isEmpty())
        return QString();

    g_problem.clear();
    const QString root = firebirdEngineRootPath();
    if (root.isEmpty()) {
        refuse(QStringLiteral("Este usuário não tem pasta pessoal: o Firebird roda com a configuração do sistema "
                              "(um programa por banco de dados de cada vez)."));
        return QString();
    }
    const QString parent = QFileInfo(root).path();
    if (!QFileInfo::exists(parent)) {
        QDir().mkpath(QFileInfo(parent).path());
        ::mkdir(QFile::encodeName(parent).constData(), 0700);
    }
    if (!safeParent(parent)) {
        refuse(QStringLiteral("A pasta %1 não existe ou pode ser alterada por outros usuários; por segurança o "
                              "Firebird roda com a configuração do sistema.")
                   .arg(parent));
        return QString();
    }
    // mkdir is atomic: either we make the folder with our mode, or whoever
    // made it first is checked below.
    ::mkdir(QFile::encodeName(root).constData(), 0700);
    const QString problem = foreignFolderProblem(root);
    if (!problem.isEmpty()) {
        refuse(problem);
        return QString();
    }
    if (!QFileInfo::exists(root + QStringLiteral("/intl/libfbintl.so"))) {
        // Several programs may start together: every piece is written
        // through a temporary name and the character-set module goes last.
        if (!fillRoot(root, system))
            return QString();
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
