#pragma once
// The run log: every controller message and button mark of the current run,
// as "hh:mm:ss#text", plus the texts of caught errors. The protocol writes it
// to "log2" when the controller says "stop"; the save writes it to "log" and
// then empties it.
//
// A run that never gets saved (a controller chattering sensor notices all
// night) must not grow without bound: past maxLines the oldest lines go to a
// partial file under "log" and leave memory. Every file written afterwards
// holds them again, so nothing is lost; clear() removes the partial file once
// a save has written the whole run.

#include <QObject>
#include <QStringList>

class RunLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 5000;

    explicit RunLog(QObject *parent = nullptr) : QObject(parent) {}

    // Time from clock_source, then "#", then the text.
    void add(const QString &text);
    // A line as it is (error texts).
    void addRaw(const QString &line);
    void clear();
    // The lines still in memory (the newest ones when some were moved out).
    const QStringList &lines() const { return m_lines; }
    // Every line of the run, those moved out to the partial file first.
    QStringList allLines() const;
    void setMaxLines(int lines) { m_maxLines = lines; }
    // Off: nothing is ever written (a fuzzing run feeds millions of runs);
    // writeFile() returns an empty path and the lines stay in memory.
    void setDiskAllowed(bool allowed) { m_disk = allowed; }
    QString partialFile() const { return m_partial; }

    // Writes every line to <programFolder><folder>/<yyyymmdd>/<yyyymmdd>-<hhmmss>.txt,
    // replacing a file of that name; returns the path written. Throws
    // VelardaError when the folder or the file cannot be written (a full disk
    // included): the file is then left as it was.
    QString writeFile(const QString &folder) const;

signals:
    void lineAdded(const QString &line);
    void cleared();

private:
    void moveOut();

    QStringList m_lines;
    int m_maxLines = kMaxLines;
    QString m_partial;            // where the lines that left memory are
    bool m_moveOutFailed = false; // reported once, tried again at every overflow
    bool m_disk = true;
};
