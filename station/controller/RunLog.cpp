#include "RunLog.h"

#include "Clock.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

void RunLog::add(const QString &text)
{
    addRaw(clock_source::now().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('#') + text);
}

void RunLog::addRaw(const QString &line)
{
    m_lines.append(line);
    emit lineAdded(line);
}

void RunLog::clear()
{
    m_lines.clear();
    emit cleared();
}

QString RunLog::writeFile(const QString &folder) const
{
    const QDateTime now = clock_source::now();
    const QString d = fmt::soDigitos(now.toString(QStringLiteral("yyyy/MM/dd")));
    const QString t = fmt::soDigitos(now.toString(QStringLiteral("hh:mm:ss")));
    const QString dir = programFolder() + folder + QLatin1Char('/') + d;
    if (!QDir().mkpath(dir))
        throw VelardaError(QStringLiteral("Não foi possível criar a pasta %1").arg(dir));
    const QString path = dir + QLatin1Char('/') + d + QLatin1Char('-') + t + QStringLiteral(".txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
    QByteArray bytes;
    for (const QString &line : m_lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size())
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
    return path;
}
