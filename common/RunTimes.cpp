/*
 * Maps the eight time columns of a run to Tempos members through the single table kCampos. The
 * select list from colunas, the reader le and the lookup valor all follow that table's order.
 */
#include "RunTimes.h"

#include <QStringList>

namespace tempos {

namespace {
// The columns and the members they fill, in reading order.
struct Campo {
    const char *coluna;
    QVariant Tempos::*membro;
};
// This order is both the order of colunas and the order of the indexes le reads, so adding or
// moving an entry changes both together.
const Campo kCampos[kColunas] = {{"reacao", &Tempos::reacao},       {"tpes", &Tempos::tpes},
                                 {"t50", &Tempos::t50},             {"t100", &Tempos::t100},
                                 {"tpista", &Tempos::tpista},       {"tfinal", &Tempos::tfinal},
                                 {"vel_final", &Tempos::velFinal}, {"vel_inicial", &Tempos::velInicial}};

QString prefixo(const QString &alias) { return alias.isEmpty() ? QString() : alias + QLatin1Char('.'); }
}  // namespace

QVariant Tempos::valor(const QString &coluna) const
{
    for (const Campo &c : kCampos)
        if (coluna.compare(QLatin1String(c.coluna), Qt::CaseInsensitive) == 0)
            return this->*c.membro;
    return QVariant();
}

QString colunas(const QString &alias)
{
    QStringList out;
    for (const Campo &c : kCampos)
        out << prefixo(alias) + QLatin1String(c.coluna);
    return out.join(QStringLiteral(", "));
}

Tempos le(const QSqlQuery &q, int primeira)
{
    Tempos t;
    for (int i = 0; i < kColunas; ++i)
        t.*kCampos[i].membro = q.value(primeira + i);
    return t;
}

QString semCopiaShark(const QString &alias)
{
    // A null sharktank counts as 'N', so runs without the flag are kept.
    return QStringLiteral("coalesce(%1sharktank, 'N') <> 'S'").arg(prefixo(alias));
}

}  // namespace tempos
