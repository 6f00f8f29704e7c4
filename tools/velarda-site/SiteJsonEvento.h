#pragma once
// The event page's and the car search's JSON twins: the same rows the pages
// show, each value as the page writes it ("9,870", whole km/h) under a
// "...Texto" name beside the plain number.

#include "SiteStore.h"

#include <QJsonObject>

namespace site::dados {

QJsonObject evento(const EventoPagina &e, const QList<classif::Categoria> &categorias);
QJsonObject busca(const EventoPagina &e, const QString &numero, const QList<CarroAchado> &achados);

}  // namespace site::dados
