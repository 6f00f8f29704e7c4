/*
 * Builds the home page's JSON and the error answer from plain Qt JSON objects. inicio turns each
 * championship summary into one object whose "eventos" array holds one object per event, under the
 * same short keys c and e that the page addresses use for the account and the event code. erro
 * wraps a message under a single "erro" key.
 */
#include "SiteJson.h"

#include <QJsonArray>

namespace site::dados {

QJsonObject inicio(const QList<CampeonatoResumo> &campeonatos)
{
    QJsonArray lista;
    for (const CampeonatoResumo &c : campeonatos) {
        QJsonArray eventos;
        // Event dates go out in ISO 8601 form, not in the page's own date form.
        for (const EventoResumo &e : c.eventos)
            eventos.append(QJsonObject{{QStringLiteral("c"), e.conta},
                                       {QStringLiteral("e"), e.codigo},
                                       {QStringLiteral("evento"), e.evento},
                                       {QStringLiteral("local"), e.local},
                                       {QStringLiteral("data"), e.data.toString(Qt::ISODate)}});
        lista.append(QJsonObject{{QStringLiteral("c"), c.conta},
                                 {QStringLiteral("codigo"), c.codigo},
                                 {QStringLiteral("campeonato"), c.campeonato},
                                 {QStringLiteral("patrocinador"), c.patrocinador},
                                 {QStringLiteral("detalhes"), c.detalhes},
                                 {QStringLiteral("eventos"), eventos}});
    }
    return QJsonObject{{QStringLiteral("campeonatos"), lista}};
}

QJsonObject erro(const QString &texto) { return QJsonObject{{QStringLiteral("erro"), texto}}; }

}  // namespace site::dados
