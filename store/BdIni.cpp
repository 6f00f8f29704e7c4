/*
 * Loads bd.ini as a list of lines and writes it back whole. load decodes the bytes and strips the
 * line endings, the other functions check or change the lines in memory, and save writes them. For
 * a file to keep its Windows endings, load must run before save, since only load sets g_crlf.
 */
#include "BdIni.h"

#include "ErrorHook.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace bdini {

QString defaultPath() { return programFolder() + QLatin1String(kFileName); }

static bool g_crlf = false;  // remembered from the last load, so a Windows file stays one

QStringList load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw VelardaError(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw VelardaError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    g_crlf = bytes.contains("\r\n");
    // Our own files are UTF-8; one copied from a Windows computer is ANSI.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, where every byte maps to a
    // character, so this fallback cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Each \r\n becomes \n before the split, so no line keeps a trailing \r.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one empty entry is dropped, the one left by the file's final newline: "a\nb\n" gives
    // two lines, while a blank line earlier in the file is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void requireThreeLines(const QStringList &lines, const QString &path)
{
    if (lines.size() < 3)
        throw VelardaError(QStringLiteral("O arquivo %1 precisa de 3 linhas: falta a linha %2.")
                               .arg(path)
                               .arg(lines.size() + 1));
}

void save(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
    const QString eol = g_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Every line, the last one too, gets the ending, which restores the final newline that load
    // dropped.
    file.write((lines.join(eol) + eol).toUtf8());
    // QSaveFile writes to a temporary file and replaces bd.ini only on commit, so a failed write
    // leaves the old file as it was.
    if (!file.commit())
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

QStringList withStartupLines(QStringList lines, const QString &databaseString, const QString &version)
{
    // When fewer than two lines exist, empty lines are added so that the two assignments below
    // have a place to go.
    while (lines.size() < 2)
        lines.append(QString());
    lines[0] = databaseString;
    lines[1] = version;
    return lines;
}

}  // namespace bdini
