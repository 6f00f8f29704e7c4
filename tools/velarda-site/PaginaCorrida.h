#pragma once
// A run's time slip: every split labelled with its distance and unit, the
// car on the other lane beside it, who won and by how much, the dial-in of a
// handicap run, and whether the classification counts it. The page and its
// JSON twin are made from one reading, so both carry the same values.

#include "SiteStore.h"

#include <QByteArray>
#include <QJsonObject>

namespace site::dados {

QJsonObject corrida(const CorridaPagina &c);

}  // namespace site::dados
