#include "ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder()
{
    QString folder = overrideFolder();
    // An installed copy lives under /opt, where nobody may write: its
    // launcher names the user's data folder (or an existing program folder).
    if (folder.isEmpty())
        folder = qEnvironmentVariable("VELARDA_PASTA");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void setProgramFolder(const QString &folder) { overrideFolder() = folder; }
