#pragma once
// The database both programs share: its tables as data, the code that makes a
// new file with them, the check the station runs on the file it opens, and a
// demo filling for training, demos and tests.

#include <QString>
#include <QStringList>
#include <QVector>

class QSqlDatabase;

namespace schema {

// Column kinds, in the order of the Firebird types they become.
enum class Kind { Integer, Varchar, Double, Date, Time, Timestamp, Blob };

struct Column {
    QString name;
    Kind kind = Kind::Integer;
    int length = 0;         // characters, for Varchar
    bool notNull = false;
    QString defaultSql;     // literal after DEFAULT, e.g. "'N'"; empty = none

    QString typeSql() const;   // "VARCHAR(8)", "DOUBLE PRECISION", ...
};

struct Index {
    QString name;
    QStringList columns;
    bool descending = false;  // for the lists read newest first
};

struct Table {
    QString name;
    QVector<Column> columns;
    QVector<Index> indexes;

    const Column *column(const QString &name) const;
    QString generatorName() const;   // GEN_<table>
    QString triggerName() const;     // TBI_<table>
};

// Every table the programs use, in creation order.
const QVector<Table> &tables();
const Table *table(const QString &name);

// The data-definition statements, in the order they must run.
QStringList ddlStatements();
// One table's: the table and its sequence, then, once those are
// committed, the trigger that numbers its rows and its indexes.
QStringList tabelaDdl(const Table &t);
QStringList dependentesDdl(const Table &t);

// Makes a new database file at path ("/dir/VORDALE.FDB" with the embedded
// engine, "host:/dir/VORDALE.FDB" on a server) holding the whole schema, with
// empty tables. Refuses an existing file. On failure nothing is left behind
// and *error (when given) holds a Portuguese message with the engine's text.
bool createDatabase(const QString &path, QString *error);

// What is missing or wrong in an open database: one Portuguese line per
// missing table, missing column, column of another type or a shorter size,
// and table without the trigger that numbers its rows. Empty = usable.
QStringList checkDatabase(QSqlDatabase &db);

// Brings a file made by an older build up to date where that is only an
// addition: the tables added after the first release (DUELO_DECISAO,
// FILA_PISTA) are made, and every column the schema has and the file lacks,
// when it may be empty, is added. Other missing tables are left to
// checkDatabase. Returns what was added ("FILA_PISTA",
// "RESULTADOS.COD_RESULTADO"). Another program adding the same at the same
// moment is no error; what still lacks is left for checkDatabase to report.
QStringList acrescentaColunas(QSqlDatabase &db);

enum class SeedSize {
    Demo,     // a few dozen cars, a handful of events
    Season    // 2,000 cars, 30 events, 50,000 runs
};

// Fills a database made by createDatabase (and holding no championship
// yet: demo rows must never mix with an office's own) with an organizer, the settings
// row, two championships with events, categories, cars, inscriptions and
// runs. All in one transaction; throws VelardaError with the driver's text
// when a statement fails (the transaction is rolled back).
// A season filling can be scaled: scale N gives N times the cars and
// inscriptions (N = 10: 20,000 cars and about 500,000 runs).
void seedDemo(QSqlDatabase &db, SeedSize size, int scale = 1);

}  // namespace schema
