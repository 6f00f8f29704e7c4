#pragma once
// The run log: every controller message and button mark of the current run,
// as "hh:mm:ss#text", plus the texts of caught errors. The protocol writes it
// to "log2" when the controller says "stop"; the save writes it to "log" and
// then empties it.

#include <QObject>
#include <QStringList>

class RunLog : public QObject {
    Q_OBJECT
public:
    explicit RunLog(QObject *parent = nullptr) : QObject(parent) {}

    // Time from clock_source, then "#", then the text.
    void add(const QString &text);
    // A line as it is (error texts).
    void addRaw(const QString &line);
    void clear();
    const QStringList &lines() const { return m_lines; }

    // Writes every line to <programFolder><folder>/<yyyymmdd>/<yyyymmdd>-<hhmmss>.txt,
    // replacing a file of that name; returns the path written. Throws
    // VelardaError when the folder or the file cannot be written.
    QString writeFile(const QString &folder) const;

signals:
    void lineAdded(const QString &line);
    void cleared();

private:
    QStringList m_lines;
};
