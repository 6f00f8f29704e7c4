#pragma once
// The pieces the public pages share: addresses, the page frame, a run's card
// and its corrections. Pages kept in files of their own build with these.

#include "Html.h"
#include "SiteStore.h"

#include <QByteArray>
#include <QString>

namespace site::pagina::comum {

// What marks the run a category's classification counts.
inline const QString kVale = QStringLiteral("Vale para a classificação");

QString n(int v);
QString urlEvento(int conta, int codigo);
QString urlCarro(int conta, int evento, int veiculo);
QString urlCorrida(int conta, int codigo);

QByteArray documento(const QString &titulo, const Html &corpo);
// A run's total, "QUEIMOU" for a jump start's filler.
QString totalDaCorrida(const CarroCorrida &r);
// What each correction of the run changed, oldest first; nothing when none.
void correcoes(Html &h, const CarroCorrida &r);
// The split captions of the station's tickets: the sensor's distance and
// "M"; the generic caption when the station sent no distance.
QString rotuloDistancia(int metros, const QString &semDistancia);
// A run's card, its splits labelled by the event's distances; with
// ligaCorrida, a link to its slip.
void artigo(Html &h, const EventoPagina &e, const CarroCorrida &r, bool ligaCorrida);

}  // namespace site::pagina::comum
