#pragma once
// Reads back what a report wrote, the way an operator would see it on paper.

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdftest {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of every page, laid out as printed; pages are separated by a form feed.
inline QString text(const QString &pdf) { return run("pdftotext", {"-layout", pdf, "-"}); }

inline QStringList pages(const QString &pdf)
{
    QStringList p = text(pdf).split(QLatin1Char('\f'));
    if (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// Non-blank lines, right-trimmed.
inline QStringList lines(const QString &text)
{
    QStringList out;
    for (QString l : text.split(QLatin1Char('\n'))) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        if (!l.trimmed().isEmpty())
            out << l;
    }
    return out;
}

// Index of the first line at or after `from` that contains every needle.
inline int find(const QStringList &ls, const QStringList &needles, int from = 0)
{
    for (int i = std::max(0, from); i < ls.size(); ++i) {
        bool all = true;
        for (const QString &n : needles)
            all = all && ls[i].contains(n);
        if (all)
            return i;
    }
    return -1;
}

// Page size in millimetres from pdfinfo.
inline QSizeF pageSizeMm(const QString &pdf)
{
    const QString info = run("pdfinfo", {pdf});
    QRegularExpression re("Page size:\\s+([0-9.]+) x ([0-9.]+) pts");
    auto m = re.match(info);
    if (!m.hasMatch())
        return QSizeF();
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

inline int pageCount(const QString &pdf)
{
    QRegularExpression re("Pages:\\s+(\\d+)");
    auto m = re.match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace pdftest
