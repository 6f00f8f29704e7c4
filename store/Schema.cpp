/*
 * Turns the table descriptions into Firebird DDL, creates a new database file through the Firebird
 * C API, and checks an open database's catalogue against the same descriptions. tabelaDdl and
 * dependentesDdl build one table's statements. tableStatements and dependentStatements gather them
 * for all tables, so every table and sequence is committed before any trigger or index refers to
 * it. createDatabase resolves the path, creates the file with a parameter block from
 * databaseParameters, runs four committed batches through runInTransaction, then reattaches with
 * forced writes. checkDatabase reads the catalogue through Qt SQL and returns one Portuguese line
 * per difference.
 */
#include "Schema.h"

#include "Connection.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "Publicacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

namespace schema {

QString Column::typeSql() const
{
    switch (kind) {
    case Kind::Integer: return QStringLiteral("INTEGER");
    case Kind::Varchar: return QStringLiteral("VARCHAR(%1)").arg(length);
    case Kind::Double: return QStringLiteral("DOUBLE PRECISION");
    case Kind::Date: return QStringLiteral("DATE");
    case Kind::Time: return QStringLiteral("TIME");
    case Kind::Timestamp: return QStringLiteral("TIMESTAMP");
    case Kind::Blob: return QStringLiteral("BLOB SUB_TYPE 0");
    }
    // Reached only for a value outside the enum.
    return QString();
}

// Case-insensitive match; it returns a pointer into columns, valid while the Table is unchanged,
// or nullptr when the name is absent.
const Column *Table::column(const QString &wanted) const
{
    for (const Column &c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString Table::generatorName() const { return QStringLiteral("GEN_") + name; }
QString Table::triggerName() const { return QStringLiteral("TBI_") + name; }

// The same case-insensitive search over tables(); the pointer refers into the vector that tables()
// returns by reference.
const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {

// CREATE TABLE and CREATE SEQUENCE for all tables, kept apart from the dependents so they can be
// committed first.
QStringList tableStatements()
{
    QStringList out;
    for (const Table &t : tables())
        out << tabelaDdl(t);
    return out;
}

QStringList dependentStatements()
{
    QStringList out;
    for (const Table &t : tables())
        out << dependentesDdl(t);
    return out;
}

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *p = status;
    // fb_interpret writes one message per call into buffer, advances p along the status vector and
    // returns 0 when no message remains; the messages are joined with "; ".
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        parts << QString::fromLocal8Bit(buffer);
    return parts.join(QStringLiteral("; "));
}

// Runs statements inside one transaction of its own.
bool runInTransaction(isc_db_handle *db, const QStringList &statements, QString *failed, ISC_STATUS *status)
{
    // The handle starts at 0 so isc_start_transaction allocates a new one; the transaction covers
    // the single database passed in.
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, db, 0, nullptr))
        return false;
    for (const QString &sql : statements) {
        // Statements are sent as Latin-1 bytes in dialect 3 (SQL_DIALECT_V6).
        const QByteArray bytes = sql.toLatin1();
        if (isc_dsql_execute_immediate(status, db, &tr, 0, bytes.constData(), SQL_DIALECT_V6, nullptr)) {
            *failed = sql;
            // The rollback gets its own status array, so status still holds the failing
            // statement's error for the caller's statusText.
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &tr);
            return false;
        }
    }
    // A failed commit also leaves its error in status. If the start itself fails, failed stays as
    // it was.
    return !isc_commit_transaction(status, &tr);
}

// Database parameter block: the owner, whether writes wait for the disk,
// and for a new file its page size, WIN1252 as the default character set
// and dialect 3.
QByteArray databaseParameters(bool creating, bool forcedWrites)
{
    QByteArray dpb;
    // A parameter block is a version byte followed by clusters of tag, one length byte and the
    // value bytes.
    dpb.append(char(isc_dpb_version1));
    auto text = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    auto number = [&dpb](char tag, quint32 value) {
        dpb.append(tag);
        dpb.append(char(4));
        // Numbers go as four bytes, least significant first: 8192 becomes 0x00, 0x20, 0x00, 0x00.
        for (int i = 0; i < 4; ++i)
            dpb.append(char((value >> (8 * i)) & 0xff));
    };
    text(isc_dpb_user_name, store::kDatabaseUser);
    text(isc_dpb_password, store::kDatabasePassword);
    // Page size, default character set and dialect are sent only when creating a file.
    if (creating) {
        number(isc_dpb_page_size, 8192);
        text(isc_dpb_set_db_charset, "WIN1252");
        number(isc_dpb_sql_dialect, 3);
    }
    // Always sent, so the caller decides forced writes both at creation and at attach.
    number(isc_dpb_force_write, forcedWrites ? 1 : 0);
    return dpb;
}

}  // namespace

QStringList tabelaDdl(const Table &t)
{
    QStringList cols;
    for (const Column &c : t.columns) {
        // A column becomes name, type, optional DEFAULT and optional NOT NULL: a required
        // one-character VARCHAR named WEB with default 'N' gives "WEB VARCHAR(1) DEFAULT 'N' NOT
        // NULL".
        QString line = c.name + QLatin1Char(' ') + c.typeSql();
        if (!c.defaultSql.isEmpty())
            line += QStringLiteral(" DEFAULT ") + c.defaultSql;
        if (c.notNull)
            line += QStringLiteral(" NOT NULL");
        cols << line;
    }
    // Every table gets a primary key on CODIGO, so each table description must include a CODIGO
    // column.
    cols << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (CODIGO)").arg(t.name);
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))),
            QStringLiteral("CREATE SEQUENCE %1").arg(t.generatorName())};
}

QStringList dependentesDdl(const Table &t)
{
    // The trigger draws from the table's sequence only when CODIGO is NULL, so an insert giving
    // its own CODIGO keeps it.
    QStringList out{QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                                   "IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = NEXT VALUE FOR %3; END")
                        .arg(t.triggerName(), t.name, t.generatorName())};
    // A descending index gets the DESCENDING keyword; its columns are joined with commas and no
    // spaces.
    for (const Index &ix : t.indexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.descending ? QStringLiteral("DESCENDING ") : QString(), ix.name, t.name,
                        ix.columns.join(QLatin1Char(',')));
    return out;
}

QStringList ddlStatements()
{
    // All tables and sequences come before every trigger and index.
    return tableStatements() + dependentStatements();
}

bool createDatabase(const QString &path, QString *error)
{
    prepareSharedFirebirdEngine();
    // Stores the message only when the caller passed an error pointer, and returns false, so each
    // failure is a single return.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    // A relative path is taken from the current folder, as a command line
    // expects; a server's file is left for the server to judge.
    store::DatabaseTarget where;
    try {
        where = store::resolveDatabaseString(path, QDir::currentPath() + QLatin1Char('/'));
    } catch (const VelardaError &e) {
        return fail(e.message());
    }
    QString target = where.connectString;
    if (!where.remote) {
        const QFileInfo info(where.path);
        // These checks run before any engine call that touches the file, so an existing local file
        // is never opened or overwritten here.
        if (info.exists())
            return fail(QStringLiteral("O arquivo %1 já existe; o banco de dados não foi criado.").arg(path));
        if (!info.absoluteDir().exists())
            return fail(QStringLiteral("A pasta %1 não existe; o banco de dados não foi criado.")
                            .arg(info.absolutePath()));
        target = info.absoluteFilePath();
    }

    // The schema goes in with writes left to the operating system (a tenth
    // of the time: a fresh file for every test must be cheap); the finished
    // file then gets forced writes, so every commit of the programs is on
    // disk when it returns.
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // The same bytes serve for creating the file and for the later reattach.
    const QByteArray file = target.toLocal8Bit();
    const QByteArray createDpb = databaseParameters(true, false);
    if (isc_create_database(status, 0, file.constData(), &db, static_cast<short>(createDpb.size()),
                            createDpb.constData(), 0))
        return fail(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(path, statusText(status)));

    // Tables and generators first: triggers and indexes refer to them and
    // need them committed.
    QString failed;
    // The four batches run in order, each committed before the next: tables and sequences, then
    // triggers and indexes, then publicacao's columns, then publicacao's triggers built with
    // geraIdentidade's value. The first failure ends the chain, with its error in status and its
    // statement in failed.
    if (!runInTransaction(&db, tableStatements(), &failed, status)
        || !runInTransaction(&db, dependentStatements(), &failed, status)
        || !runInTransaction(&db, publicacao::colunasDdl(), &failed, status)
        || !runInTransaction(&db, publicacao::gatilhosDdl(publicacao::geraIdentidade()), &failed, status)) {
        const QString message = QStringLiteral("Não foi possível criar o banco de dados %1: %2%3")
                                    .arg(path, statusText(status),
                                         failed.isEmpty() ? QString() : QStringLiteral(" (em: %1)").arg(failed));
        // A half-made file would pass for a database later; remove it.
        ISC_STATUS_ARRAY ignored;
        // If the drop fails, the handle is detached instead, so the attachment is still released.
        if (isc_drop_database(ignored, &db))
            isc_detach_database(ignored, &db);
        return fail(message);
    }
    // A failed detach is reported as failure, although the schema batches were already committed.
    if (isc_detach_database(status, &db))
        return fail(QStringLiteral("Não foi possível fechar o banco de dados %1: %2").arg(path, statusText(status)));

    const QByteArray durableDpb = databaseParameters(false, true);
    // The attach is detached again at once; it is made only to pass the forced-write setting to
    // the file.
    if (isc_attach_database(status, 0, file.constData(), &db, static_cast<short>(durableDpb.size()),
                            durableDpb.constData())
        || isc_detach_database(status, &db))
        return fail(QStringLiteral("Não foi possível ligar a gravação forçada em %1: %2").arg(path, statusText(status)));
    return true;
}

// ---------------------------------------------------------------- check

namespace {

// A column as the catalogue describes it: its RDB$FIELD_TYPE code and its length.
struct FoundColumn {
    short type = 0;
    int length = 0;
};

// Firebird's RDB$FIELD_TYPE codes.
enum : short { fbSmallint = 7, fbInteger = 8, fbFloat = 10, fbDate = 12, fbTime = 13, fbChar = 14,
               fbBigint = 16, fbDouble = 27, fbTimestamp = 35, fbVarchar = 37, fbBlob = 261 };

QString foundTypeText(const FoundColumn &f)
{
    switch (f.type) {
    case fbSmallint: return QStringLiteral("SMALLINT");
    case fbInteger: return QStringLiteral("INTEGER");
    case fbFloat: return QStringLiteral("FLOAT");
    case fbDate: return QStringLiteral("DATE");
    case fbTime: return QStringLiteral("TIME");
    case fbChar: return QStringLiteral("CHAR(%1)").arg(f.length);
    case fbBigint: return QStringLiteral("BIGINT");
    case fbDouble: return QStringLiteral("DOUBLE PRECISION");
    case fbTimestamp: return QStringLiteral("TIMESTAMP");
    case fbVarchar: return QStringLiteral("VARCHAR(%1)").arg(f.length);
    case fbBlob: return QStringLiteral("BLOB");
    }
    // An unknown code is shown by its number.
    return QStringLiteral("tipo %1").arg(f.type);
}

// A file restored from another installation may use CHAR for text, FLOAT
// for times or BIGINT for keys; those hold what the programs write. A text
// column shorter than required does not.
bool fits(const Column &want, const FoundColumn &f)
{
    switch (want.kind) {
    // Integer accepts INTEGER or BIGINT but not SMALLINT. A wanted VARCHAR(8) is met by CHAR(10)
    // or VARCHAR(8) but not by VARCHAR(5).
    case Kind::Integer: return f.type == fbInteger || f.type == fbBigint;
    case Kind::Varchar: return (f.type == fbVarchar || f.type == fbChar) && f.length >= want.length;
    case Kind::Double: return f.type == fbDouble || f.type == fbFloat;
    case Kind::Date: return f.type == fbDate;
    case Kind::Time: return f.type == fbTime;
    case Kind::Timestamp: return f.type == fbTimestamp;
    case Kind::Blob: return f.type == fbBlob;
    }
    return false;
}

}  // namespace

QStringList checkDatabase(QSqlDatabase &db)
{
    QStringList problems;
    QHash<QString, QHash<QString, FoundColumn>> found;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Only user columns are read (system flag 0 or NULL); the character length is used when
    // present, the byte length otherwise.
    const bool ok = q.exec(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"));
    // A failed catalogue query gives a single problem line and no further checks.
    if (!ok)
        return {QStringLiteral("Não foi possível ler a estrutura do banco de dados: %1").arg(q.lastError().text())};
    while (q.next())
        found[q.value(0).toString().toUpper()][q.value(1).toString().toUpper()] =
            FoundColumn{static_cast<short>(q.value(2).toInt()), q.value(3).toInt()};

    QSet<QString> numbered;
    QSqlQuery t(db);
    t.setForwardOnly(true);
    // Type 1 = before insert; an inactive trigger numbers nothing.
    if (t.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_TYPE = 1 "
                              "AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        while (t.next())
            numbered.insert(t.value(0).toString().toUpper());

    // A missing table yields one line, and its columns are not checked.
    for (const Table &table : tables()) {
        const auto it = found.constFind(table.name);
        if (it == found.constEnd()) {
            problems << QStringLiteral("Falta a tabela %1.").arg(table.name);
            continue;
        }
        for (const Column &c : table.columns) {
            const auto col = it->constFind(c.name);
            // A missing column is reported with the type it should have; a present one is judged
            // by fits.
            if (col == it->constEnd())
                problems << QStringLiteral("Falta a coluna %1.%2 (%3).").arg(table.name, c.name, c.typeSql());
            else if (!fits(c, *col))
                problems << QStringLiteral("A coluna %1.%2 é %3; deveria ser %4.")
                                .arg(table.name, c.name, foundTypeText(*col), c.typeSql());
        }
        // Only the presence of an active before-insert trigger on the table is checked, not what
        // its body does.
        if (!numbered.contains(table.name))
            problems << QStringLiteral("A tabela %1 não tem o gatilho que numera CODIGO ao inserir.").arg(table.name);
    }
    // An empty list means no difference was found.
    return problems;
}

}  // namespace schema
