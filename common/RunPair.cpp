/*
 * Compares two runs beyond who won. mesmaLargada matches stored runs of one start by date and a
 * time window, and margem measures the winner's lead from outcome's arrival times. quebrouDial
 * tells whether a track time came in under the dial-in.
 */
#include "RunPair.h"

#include <cmath>

namespace par {

bool mesmaLargada(const QDate &dataRef, const QTime &horaRef, const QDate &data, const QTime &hora,
                  const QVariant &tfinal)
{
    if (!dataRef.isValid() || !horaRef.isValid() || data != dataRef || !hora.isValid())
        return false;
    const int t = horaRef.msecsSinceStartOfDay(), h = hora.msecsSinceStartOfDay();
    // With the 5000 ms window, a run stored 4.999 s from the reference matches and one 5 s away
    // does not; the dates must also be equal.
    return h > t - kJanelaMs && h < t + kJanelaMs && !tfinal.isNull() && tfinal.toDouble() > 3;
}

std::optional<double> margem(const outcome::Lane &a, const outcome::Lane &b)
{
    const QChar v = outcome::vencedor(a, b);
    // Both lanes must be clean, so a win over a jump start or an empty lane gives no margin.
    if (v.isNull() || !a.limpa() || !b.limpa())
        return std::nullopt;
    // Whole milliseconds, as the winner was decided.
    const long long ca = std::llround(a.chegada() * 1000), cb = std::llround(b.chegada() * 1000);
    return std::llabs(ca - cb) / 1000.0;
}

bool quebrouDial(const QVariant &pista, const QVariant &dialIn)
{
    if (pista.isNull() || dialIn.isNull())
        return false;
    const double p = pista.toDouble(), d = dialIn.toDouble();
    return p > 2 && d > 2 && std::llround(p * 1000) < std::llround(d * 1000);
}

}  // namespace par
