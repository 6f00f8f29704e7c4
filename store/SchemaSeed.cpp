#include "Schema.h"

#include "ErrorHook.h"

#include <QSqlDatabase>

namespace schema {

void seedDemo(QSqlDatabase &, SeedSize)
{
    throw VelardaError(QStringLiteral("seedDemo ainda não disponível"));
}

}  // namespace schema
