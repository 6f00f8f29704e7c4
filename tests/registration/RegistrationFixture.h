/*
 * Sets up a test station with a temporary program folder, a demo-seeded database opened by the
 * data module, scripted dialogs, and the first championship with its latest event chosen. Tests
 * read and write through scalar and exec on the module's connection. They drive forms through
 * child, click, type and pressEnter, which find controls by object name.
 */
#pragma once
// A station on a fresh demo database: the data module opened on it with a
// championship and its latest event chosen, the program folder in a
// temporary folder, and scripted dialogs.

#include "Dialogs.h"
#include "FirebirdEnv.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct Station {
    QTemporaryDir folder;
    // Members are built in declaration order, so folder and db exist before dm, and
    // setProgramFolder runs only in the constructor body.
    TestDatabase db{schema::SeedSize::Demo};
    TDM dm;
    dlg::ScriptedDialogs dialogs;
    int codCampeonato = 0;
    int codEvento = 0;

    Station()
    {
        setProgramFolder(folder.path() + QLatin1Char('/'));
        dm.openDatabase(db.path());
        // With no row, scalar gives an invalid QVariant and toInt gives 0.
        codCampeonato = scalar("select min(codigo) from campeonato").toInt();
        // Sorting by data descending and keeping the first row picks the championship's latest
        // event.
        codEvento = scalar(QStringLiteral("select first 1 codigo from evento where cod_campeonato=%1 order by data desc")
                               .arg(codCampeonato))
                        .toInt();
        choose(codCampeonato, codEvento);
    }
    ~Station() { setProgramFolder(QString()); }

    void choose(int campeonato, int evento)
    {
        // Only qryCampeonato is opened here. Calling choose again reopens it, so changed
        // championship values show.
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), campeonato);
        dm.qryCampeonato->open();
    }

    // Reads through a fresh statement: what another computer would see.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.database());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(dm.database());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        // A failing QVERIFY2 marks the test failed but returns only from exec, so the caller keeps
        // running.
        QVERIFY2(q.exec(), qPrintable(sql));
    }
};

template <typename T>
T *child(QObject *window, const char *name)
{
    // A missing control logs a warning with its name and yields null.
    T *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

inline void click(QObject *window, const char *name) { child<QAbstractButton>(window, name)->click(); }

// Types as the operator does (the box's validator and mask apply).
inline void type(QObject *window, const char *name, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(window, name);
    e->setFocus();
    // Selecting all lets the typed keys replace the old text. Empty text sends Delete, because
    // keyClicks with an empty string sends no key.
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

inline void pressEnter(QObject *window, const char *name)
{
    QWidget *w = child<QWidget>(window, name);
    QTest::keyClick(w, Qt::Key_Return);
}

inline QString writeImage(const QString &path, int w, int h, const char *format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 40));
    img.save(path, format);
    return path;
}
