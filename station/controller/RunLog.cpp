/*
 * Keeps the current run's lines in m_lines; past m_maxLines, the oldest move to a partial file so
 * memory stays bounded. allLines() and writeFile() put the partial file's lines before the ones
 * still in memory. Files go to date folders under the program folder, named from clock_source's
 * time. Folder or file errors in writeFile() throw VelardaError, while a failed move-out is
 * reported once through errorhook and keeps the lines.
 */
#include "RunLog.h"

#include "Clock.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Creates <programFolder><folder>/<d> and returns it with a trailing slash, with "<d>-<t>" put in
// name; throws VelardaError when the folder cannot be made.
QString stampFolder(const QString &folder, const QDateTime &now, QString *name)
{
    const QString d = fmt::soDigitos(now.toString(QStringLiteral("yyyy/MM/dd")));
    const QString t = fmt::soDigitos(now.toString(QStringLiteral("hh:mm:ss")));
    const QString dir = programFolder() + folder + QLatin1Char('/') + d;
    if (!QDir().mkpath(dir))
        throw VelardaError(QStringLiteral("Não foi possível criar a pasta %1").arg(dir));
    *name = d + QLatin1Char('-') + t;
    return dir + QLatin1Char('/');
}

// Each line gets a '\n', the last one too; an empty list gives empty bytes.
QByteArray bytesOf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

}  // namespace

void RunLog::add(const QString &text)
{
    // Stamped to the second, so lines within one second share a stamp.
    addRaw(clock_source::now().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('#') + text);
}

void RunLog::addRaw(const QString &line)
{
    m_lines.append(line);
    emit lineAdded(line);
    // With disk writing off, nothing moves out and memory is not bounded.
    if (m_lines.size() > m_maxLines && m_disk)
        moveOut();
}

void RunLog::moveOut()
{
    // Half the lines go at a time, so the file is opened once per many lines.
    const int count = m_lines.size() - m_maxLines / 2;
    QString error;
    try {
        // Named at the first overflow and reused for the whole run until clear().
        if (m_partial.isEmpty()) {
            QString name;
            m_partial = stampFolder(QStringLiteral("log"), clock_source::now(), &name) + name +
                        QStringLiteral("-parcial.txt");
        }
        QFile file(m_partial);
        const QByteArray bytes = bytesOf(m_lines.mid(0, count));
        // Append mode keeps successive move-outs in order in one file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
            !file.flush())
            error = QStringLiteral("Não foi possível gravar %1: %2").arg(m_partial, file.errorString());
    } catch (const VelardaError &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        // The lines stay in memory until the disk takes them.
        if (!m_moveOutFailed) {
            m_moveOutFailed = true;
            errorhook::report(error);
        }
        return;
    }
    // A success re-arms the report, so the next failure is reported again.
    m_moveOutFailed = false;
    // Erased only after the bytes are on disk.
    m_lines.erase(m_lines.begin(), m_lines.begin() + count);
}

QStringList RunLog::allLines() const
{
    QStringList all;
    if (!m_partial.isEmpty()) {
        QFile file(m_partial);
        if (file.open(QIODevice::ReadOnly))
            all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return all + m_lines;
}

void RunLog::clear()
{
    m_lines.clear();
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    m_partial.clear();
    emit cleared();
}

QString RunLog::writeFile(const QString &folder) const
{
    // With disk writing off, returns an empty path and throws nothing.
    if (!m_disk)
        return QString();
    QString name;
    const QString path = stampFolder(folder, clock_source::now(), &name) + name + QStringLiteral(".txt");
    QByteArray bytes;
    if (!m_partial.isEmpty()) {
        QFile partial(m_partial);
        if (!partial.open(QIODevice::ReadOnly))
            throw VelardaError(QStringLiteral("Não foi possível ler %1: %2").arg(m_partial, partial.errorString()));
        // The partial file's raw bytes come first, then the lines still in memory.
        bytes = partial.readAll();
    }
    bytes += bytesOf(m_lines);
    // Written aside and renamed: a full disk fails the commit and leaves no
    // half file behind, and the lines stay for the next try.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
    return path;
}
