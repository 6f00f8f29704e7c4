#pragma once
// A car's page: its runs of the event, each linking to its slip and marked
// when the classification counts it, and its history in the championship
// (the best run of each of its events, listed and drawn as a small chart).
// The page and its JSON twin are made from the same reading.

#include "SiteStore.h"

#include <QJsonObject>

namespace site::dados {

QJsonObject carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c);

}  // namespace site::dados
