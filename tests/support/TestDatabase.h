#pragma once
// A fresh database file for one test: made by the schema code in a temporary
// folder, opened on a connection of its own, removed with the object.
//
//     TestDatabase t;                       // empty tables
//     TestDatabase s(schema::SeedSize::Demo);  // with the demo filling
//     QVERIFY2(t.isValid(), qPrintable(t.error()));
//     QSqlQuery q(t.db());

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class TestDatabase {
public:
    TestDatabase();
    explicit TestDatabase(schema::SeedSize seed, int scale = 1);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QSqlDatabase &db() { return m_db; }
    QString path() const { return m_path; }                 // the .fdb file
    QString folder() const { return m_dir.path(); }          // its temporary folder
    QString connectionName() const { return m_connection; }

    // Another connection to the same file (for a second reader or writer);
    // closed and removed with this object.
    QSqlDatabase openAnother();

private:
    void setUp(std::optional<schema::SeedSize> seed, int scale = 1);

    QTemporaryDir m_dir;
    QString m_path;
    QString m_connection;
    QString m_error;
    QSqlDatabase m_db;
    QStringList m_others;
};
