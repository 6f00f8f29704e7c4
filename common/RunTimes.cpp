#include "RunTimes.h"

#include <QStringList>

namespace corrida {

namespace {
const char *const kNomes[kColunas] = {"reacao", "tpes",      "t50",       "t100",
                                      "tpista", "tfinal", "vel_final", "vel_inicial"};

QString prefixo(const QString &alias) { return alias.isEmpty() ? QString() : alias + QLatin1Char('.'); }
}  // namespace

QVariant Tempos::valor(const QString &coluna) const
{
    const QString c = coluna.toUpper();
    if (c == QLatin1String("REACAO"))
        return reacao;
    if (c == QLatin1String("TPES"))
        return tpes;
    if (c == QLatin1String("T50"))
        return t50;
    if (c == QLatin1String("T100"))
        return t100;
    if (c == QLatin1String("TPISTA"))
        return tpista;
    if (c == QLatin1String("TFINAL"))
        return tfinal;
    if (c == QLatin1String("VEL_FINAL"))
        return velFinal;
    if (c == QLatin1String("VEL_INICIAL"))
        return velInicial;
    return QVariant();
}

QString colunas(const QString &alias)
{
    QStringList out;
    for (const char *n : kNomes)
        out << prefixo(alias) + QLatin1String(n);
    return out.join(QStringLiteral(", "));
}

Tempos le(const QSqlQuery &q, int primeira)
{
    Tempos t;
    QVariant *campos[kColunas] = {&t.reacao, &t.tpes, &t.t50, &t.t100, &t.tpista, &t.tfinal, &t.velFinal, &t.velInicial};
    for (int i = 0; i < kColunas; ++i)
        *campos[i] = q.value(primeira + i);
    return t;
}

QString semCopiaShark(const QString &alias)
{
    return QStringLiteral("coalesce(%1sharktank, 'N') <> 'S'").arg(prefixo(alias));
}

}  // namespace corrida
