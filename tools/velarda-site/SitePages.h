#pragma once
// The public pages, phone first: plain HTML over the site's own style sheet,
// every stored text escaped on its way out.

#include "SiteStore.h"

#include <QByteArray>
#include <QString>

namespace site::pagina {

QByteArray inicio(const QList<CampeonatoResumo> &campeonatos);
QByteArray evento(const EventoPagina &e, const QList<classif::Categoria> &categorias);
QByteArray carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c);
QByteArray busca(const EventoPagina &e, const QString &numero, const QList<QPair<int, QString>> &achados);
QByteArray naoAchado(const QString &texto);
QByteArray aoVivo();

// "09.870" / "1:05.123", empty for a null time.
QString tempo(const QVariant &v);

}  // namespace site::pagina
