#pragma once
// Tables that came after the first offices' files: made the first time a
// function needs one, so a file of an older build keeps opening (its
// check knows nothing of them) and gains the table when it is first used.
// The statements are the ones a new file's tables get: CODIGO numbered by
// a sequence and a trigger.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

struct TabelaNova {
    QString nome;
    QStringList colunas;   // "COD_EVENTO INTEGER", … (CODIGO comes by itself)
    QStringList indices;   // "IX_NAME (COL1,COL2)"
};

// Makes the table when the file lacks it. Runs its own transactions: call
// it before the caller's transaction opens. Another computer making the
// same table at the same moment is no failure. Throws VelardaError when
// the engine refuses.
void garanteTabela(const QSqlDatabase &db, const TabelaNova &t);

}  // namespace store
