#include "RunOutcome.h"

#include <cmath>

namespace outcome {

bool Lane::limpa() const
{
    if (!carro || desclassificado)
        return false;
    // Anything but a valid run ("Queimou", "Desclass", "ErroFA"...) loses;
    // before the save a run has no status yet and only its time speaks.
    if (!status.isEmpty() && status != QLatin1String("Valido"))
        return false;
    return total >= 1.0 && std::abs(total - kTotalQueimou) > 0.0005;
}

QChar vencedor(const Lane &a, const Lane &b)
{
    if (!a.carro || !b.carro)
        return QChar();
    const bool la = a.limpa();
    const bool lb = b.limpa();
    if (la != lb)
        return la ? QLatin1Char('A') : QLatin1Char('B');
    if (!la)
        return QChar();
    // Compared in whole milliseconds: the sum of two rounded values must not
    // split a tie by a rounding crumb.
    const long long ca = std::llround(a.chegada() * 1000);
    const long long cb = std::llround(b.chegada() * 1000);
    if (ca == cb)
        return QChar();
    return ca < cb ? QLatin1Char('A') : QLatin1Char('B');
}

}  // namespace outcome
