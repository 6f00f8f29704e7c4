#pragma once
// A stored run's measured values, read the same way wherever a report, a
// picture or a list shows them: one column list, one reader. A value the
// run never got stays null, so the page can leave its cell empty.

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace tempos {

struct Tempos {
    QVariant reacao, tpes, t50, t100, tpista, tfinal, velFinal, velInicial;
    // The value of a RESULTADOS column by name ("TFINAL", "VEL_FINAL", ...);
    // null for a column this type does not hold.
    QVariant valor(const QString &coluna) const;
};

// "reacao, tpes, t50, t100, tpista, tfinal, vel_final, vel_inicial", each
// prefixed with alias and a dot when one is given: put it in a select and
// read it back with le() from the position it took.
QString colunas(const QString &alias = QString());
constexpr int kColunas = 8;
Tempos le(const QSqlQuery &q, int primeira);

// The condition that keeps each run once: the shark-tank copy of a run
// stands only in the shark-tank category, so every list that goes across
// categories or counts a car's runs leaves it out.
QString semCopiaShark(const QString &alias = QString());

}  // namespace tempos
