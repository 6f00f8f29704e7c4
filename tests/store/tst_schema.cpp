#include <QtTest>
#include <QSqlQuery>
#include <QSqlError>
#include <QElapsedTimer>

#include "Schema.h"
#include "TestDatabase.h"

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void createMakesEveryTable();
};

void TestSchema::createMakesEveryTable()
{
    QElapsedTimer timer;
    timer.start();
    TestDatabase t;
    qInfo() << "create+open ms" << timer.elapsed();
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QCOMPARE(schema::checkDatabase(t.db()), QStringList());
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
