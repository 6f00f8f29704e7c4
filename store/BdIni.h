#pragma once
// "bd.ini": plain lines in the program folder, despite its name no sections.
// Line 1 the database string, line 2 the version, line 3 must exist (kept,
// not read), later lines kept as they are.

#include <QString>
#include <QStringList>

namespace bdini {

inline constexpr const char *kFileName = "bd.ini";
inline constexpr const char *kVersion = "3.6.1";

QString defaultPath();  // programFolder() + "bd.ini"

// Throws VelardaError naming the file when it is missing or unreadable.
QStringList load(const QString &path);
// Throws VelardaError naming the first missing line when there are fewer than three.
void requireThreeLines(const QStringList &lines, const QString &path);
// Writes the lines whole, keeping the file's line ending style; throws on failure.
void save(const QString &path, const QStringList &lines);
// Lines 1 and 2 replaced (added when missing), everything else untouched.
QStringList withStartupLines(QStringList lines, const QString &databaseString,
                             const QString &version = QLatin1String(kVersion));

}  // namespace bdini
