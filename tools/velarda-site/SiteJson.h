#pragma once
// The pages' JSON twins: the data a page shows, at the same address with
// formato=json, for announcers' screens and video overlays. Values keep the
// forms the pages show ("9,870", whole km/h as text) beside the plain
// numbers, so an overlay needs no formatting of its own.

#include "SiteStore.h"

#include <QJsonObject>

namespace site::dados {

QJsonObject inicio(const QList<CampeonatoResumo> &campeonatos);
// A missing page or an unavailable database.
QJsonObject erro(const QString &texto);

}  // namespace site::dados
