#pragma once
// A saved run's raw exchange, found in the station's journals and read back
// with the station's own protocol: each chunk as it crossed the line, and
// under it what the station made of it.

#include "JournalFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

struct RunQuery {
    int codigo = 0;        // a CODIGO of the run (RESULTADOS, RESULT_TREINOS or DESCLASSICADOS)
    QString placa;         // or a car number ...
    QString bateria;       // ... and, optionally, its heat
};

struct FoundRun {
    QString file;
    int salvarIndex = -1;  // the "salvar" marker
    int firstIndex = 0;    // where the run's exchange begins
    QList<journal::SavedLane> lanes;
};

// The journal files below folder (recursively), oldest day first.
QStringList journalFiles(const QString &folder);

// Every saved run of the file that matches, in the order they were saved.
QList<FoundRun> findRuns(const QString &file, const QList<journal::Entry> &entries, const RunQuery &query);

// The exchange of a run as text for an official.
QString describeRun(const FoundRun &run, const QList<journal::Entry> &entries, int skippedLines);

// The station's meaning of a command it wrote ("alinhar@" -> ...).
QString describeCommand(const QString &command);
