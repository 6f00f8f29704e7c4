#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace store {
// Prepares, binds positionally ("?") and runs one statement; throws
// VelardaError with the driver's text on failure. For statements that no
// window shows (the deletes of a cascade, the rows of a saved run).
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
}  // namespace store
