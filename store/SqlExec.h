#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

namespace store {
// The driver's own words for a failure (the engine's text when there is one).
QString driverText(const QSqlError &error);

// Prepares, binds positionally ("?") and runs one statement; throws
// VelardaError with the driver's text on failure. For statements that no
// window shows (the deletes of a cascade, the rows of a saved run).
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
}  // namespace store
