#pragma once
// The list's page ("Chaveamento", /chave): the initial rank, every round's
// duels with both cars, the winner marked and how it was decided, the duels
// still to race and the final rank, filling as the station publishes the
// rounds; and its JSON twin. Also the car's next duel, for the car's page.

#include "Html.h"
#include "SiteChave.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace site::pagina {
QByteArray chave(const chave::Chave &c);
// A duel's anchor on that page: "rod2-3x4".
QString ancoraDuelo(const QString &duelo);
QString urlChave(const EventoPagina &e);
// "Próximo duelo: ROD2 3X4 contra #12 NOME", with the list linked; nothing
// when the car has no duel to race.
void proximoDuelo(Html &h, const EventoPagina &e, const ProximoDuelo &p);
}  // namespace site::pagina

namespace site::dados {
QJsonObject chave(const chave::Chave &c);
// {duelo, rodada, adversario: {codigo, numero, piloto}, texto}, or null.
QJsonValue proximoDuelo(const ProximoDuelo &p);
}  // namespace site::dados
