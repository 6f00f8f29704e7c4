/*
 * gravaSoma finds the newest valid run of the same event, vehicle, category and heat on another
 * side. It adds that run to this lane's total less the penalty through soma. The result goes into
 * result_jeep and is returned as text from somaTexto.
 */
#include "JeepSums.h"

#include "Formats.h"
#include "Schema.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace jeep {

QString somaTexto(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) >= fmt::kMaiorValor)
        return fmt::kForaDeAlcance;
    // floor, not truncation, keeps the seconds part non-negative: 65.123 gives 1 and 5.123, and
    // -5.5 gives -1 and 54.5.
    const int minutes = int(std::floor(seconds / 60.0));
    return QString::number(minutes) + QLatin1Char(':') + fmt::commaForm(seconds - 60.0 * minutes);
}

double soma(double outroLado, double proprio, int penalizacao)
{
    // Rounded to three decimals: 10.2 + 9.8 - 1 gives 19.
    return fmt::roundTo(outroLado + proprio - penalizacao, 3);
}

QString gravaSoma(const QSqlDatabase &db, const Lane &lane, double *sum)
{
    QSqlQuery other = store::exec(db,
                                  QStringLiteral("select tfinal from resultados where cod_evento=? and cod_veiculo=? "
                                                 "and cod_categoria=? and bateria=? and lado_pista<>? "
                                                 "and status='Valido' order by codigo desc"),
                                  {lane.codEvento, lane.codVeiculo, lane.codCateg, lane.bateria, lane.lado});
    // No such run: nothing is inserted and the text is empty.
    if (!other.next())
        return QString();
    const double total = soma(other.value(0).toDouble(), lane.tfinal, lane.penalizacao);
    other.finish();
    // RESULT_JEEP keeps one character of the heat.
    const int width = schema::table(QStringLiteral("RESULT_JEEP"))->column(QStringLiteral("BATERIA"))->length;
    store::exec(db,
                QStringLiteral("insert into result_jeep (cod_evento, cod_veiculo, cod_categoria, bateria, total_sec) "
                               "values (?, ?, ?, ?, ?)"),
                {lane.codEvento, lane.codVeiculo, lane.codCateg, lane.bateria.left(width), total});
    if (sum)
        *sum = total;
    return somaTexto(total);
}

}  // namespace jeep
