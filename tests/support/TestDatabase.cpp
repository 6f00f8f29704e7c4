#include "TestDatabase.h"

#include "ErrorHook.h"

#include <QAtomicInt>

namespace {
QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("testdb-%1").arg(counter.fetchAndAddRelaxed(1));
}
}  // namespace

TestDatabase::TestDatabase() { setUp(std::nullopt); }

TestDatabase::TestDatabase(schema::SeedSize seed) { setUp(seed); }

void TestDatabase::setUp(std::optional<schema::SeedSize> seed)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("Pasta temporária indisponível: %1").arg(m_dir.errorString());
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("VORDALE.FDB"));
    if (!schema::createDatabase(m_path, &m_error))
        return;
    m_connection = uniqueConnectionName();
    m_error = schema::openDatabase(m_db, m_path, m_connection);
    if (!m_error.isEmpty() || !seed)
        return;
    try {
        schema::seedDemo(m_db, *seed);
    } catch (const VelardaError &e) {
        m_error = e.message();
    }
}

QSqlDatabase TestDatabase::openAnother()
{
    QSqlDatabase other;
    const QString name = uniqueConnectionName();
    const QString error = schema::openDatabase(other, m_path, name);
    m_others << name;
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return other;
}

TestDatabase::~TestDatabase()
{
    // removeDatabase wants no live handle left, so drop ours first.
    for (const QString &name : std::as_const(m_others)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (!m_connection.isEmpty()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}
