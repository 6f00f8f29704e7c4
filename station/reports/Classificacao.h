#pragma once
// The printed classification by time: the layout of one category (vehicle
// bands with their runs beneath). The ranking itself is shared in Ranking.h.

#include "Ranking.h"
#include "Report.h"

#include <QString>

namespace classif {

// One category's pages; no pages when it has no ranked vehicle.
rpt::Document documento(const Evento &ev, const QString &titulo, const Categoria &cat);

}  // namespace classif
