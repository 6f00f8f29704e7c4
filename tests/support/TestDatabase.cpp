/*
 * Gives each test a new database file: setUp creates the schema in a QTemporaryDir, opens it on a
 * uniquely named connection and may seed it. Failures are stored as text in m_error instead of
 * being thrown. openAnother adds more named connections to the same file. The destructor closes
 * all of them before the member folder is removed with its file.
 */
#include "TestDatabase.h"

#include "Connection.h"
#include "ErrorHook.h"

#include <QAtomicInt>

namespace {
QString uniqueConnectionName()
{
    // The atomic counter yields testdb-0, testdb-1 and so on, distinct even when objects are
    // created on different threads.
    static QAtomicInt counter;
    return QStringLiteral("testdb-%1").arg(counter.fetchAndAddRelaxed(1));
}
}  // namespace

TestDatabase::TestDatabase() { setUp(std::nullopt); }

TestDatabase::TestDatabase(schema::SeedSize seed, int scale) { setUp(seed, scale); }

void TestDatabase::setUp(std::optional<schema::SeedSize> seed, int scale)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("Pasta temporária indisponível: %1").arg(m_dir.errorString());
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("VORDALE.FDB"));
    if (!schema::createDatabase(m_path, &m_error))
        return;
    m_connection = uniqueConnectionName();
    // Opening and seeding report failures as VelardaError. Catching them here keeps the
    // constructor from throwing. A seeding failure leaves the connection open, with isValid()
    // false.
    try {
        m_db = store::openDatabase(m_path, m_connection);
        if (seed)
            schema::seedDemo(m_db, *seed, scale);
    } catch (const VelardaError &e) {
        m_error = e.message();
    }
}

// On failure openAnother warns and returns an invalid QSqlDatabase. The name is recorded first, so
// the destructor still closes it.
QSqlDatabase TestDatabase::openAnother()
{
    const QString name = uniqueConnectionName();
    m_others << name;
    try {
        return store::openDatabase(m_path, name);
    } catch (const VelardaError &e) {
        qWarning("%s", qPrintable(e.message()));
        return QSqlDatabase();
    }
}

TestDatabase::~TestDatabase()
{
    // removeDatabase wants no live handle left, so drop ours first.
    for (const QString &name : std::as_const(m_others))
        store::closeDatabase(name);
    m_db = QSqlDatabase();
    if (!m_connection.isEmpty())
        store::closeDatabase(m_connection);
}
