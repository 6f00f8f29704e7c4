#pragma once
// The public pages, phone first: plain HTML over the site's own style sheet,
// built from the store's data alone (data in, page bytes out), every stored
// text escaped on its way out.

#include "SiteStore.h"

#include <QByteArray>
#include <QString>

namespace site::pagina {

QByteArray inicio(const QList<CampeonatoResumo> &campeonatos);
QByteArray evento(const EventoPagina &e, const QList<classif::Categoria> &categorias);
QByteArray carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c);
QByteArray corrida(const CorridaPagina &c);
QByteArray busca(const EventoPagina &e, const QString &numero, const QList<CarroAchado> &achados);
QByteArray naoAchado(const QString &texto);
QByteArray aoVivo();

// The site's one form of a time, as the live page shows it: "9,870",
// "1:05,123"; empty for a null time.
QString tempo(const QVariant &v);
// Speeds in whole km/h, as the station publishes them: "153".
QString velocidade(const QVariant &v);
// A signed gap of the classification: a time, or whole km/h when the event
// ranks by speed.
QString diferenca(double valor, bool lancada);

}  // namespace site::pagina
