/*
 * Builds markup in one string through chainable calls. `abre` writes an opening tag with escaped
 * attribute values, `texto` escapes text and turns its breaks into `<br>`, `fecha` closes a tag,
 * and `el` runs those three in that order. `fixo` and `junta` append their input unescaped.
 */
#include "Html.h"

#include <QStringList>

namespace site {

QString Html::escapa(const QString &t) { return t.toHtmlEscaped(); }

Html &Html::abre(const char *tag, Atributos atributos)
{
    m_s += QLatin1Char('<') + QLatin1String(tag);
    for (const auto &a : atributos) {
        m_s += QLatin1Char(' ') + QLatin1String(a.first) + QStringLiteral("=\"") + escapa(a.second) +
               QLatin1Char('"');
    }
    m_s += QLatin1Char('>');
    return *this;
}

Html &Html::fecha(const char *tag)
{
    m_s += QStringLiteral("</") + QLatin1String(tag) + QLatin1Char('>');
    return *this;
}

Html &Html::texto(const QString &t)
{
    // CR LF, CR and LF each are one line break, as the station's boxes type them.
    QString linhas = t;
    // CR LF must be folded before lone CR; in the other order "a\r\nb" would become "a\n\nb" and
    // get two `<br>` instead of one.
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList partes = linhas.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i)
            m_s += QStringLiteral("<br>");
        m_s += escapa(partes[i]);
    }
    return *this;
}

Html &Html::el(const char *tag, const QString &t, Atributos atributos)
{
    return abre(tag, atributos).texto(t).fecha(tag);
}

Html &Html::fixo(const char *marcacao)
{
    m_s += QString::fromUtf8(marcacao);
    return *this;
}

Html &Html::junta(const Html &outro)
{
    m_s += outro.m_s;
    return *this;
}

}  // namespace site
