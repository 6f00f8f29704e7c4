#pragma once
#include <QString>

// The folder of the running executable, with a trailing "/". Logs, photos,
// images, PDFs, "bd.ini" and the demo database live there. Tests point it at
// a temporary folder; the installed packages' launcher at the user's data
// folder, through the VELARDA_PASTA environment variable.
QString programFolder();
void setProgramFolder(const QString &folder);  // empty restores the default
