#pragma once
#include <QString>

// The folder of the running executable, with a trailing "/". Logs, photos,
// images, PDFs, "bd.ini" and the demo database live there. Tests point it at
// a temporary folder.
QString programFolder();
void setProgramFolder(const QString &folder);  // empty restores the default
