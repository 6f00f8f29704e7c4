#pragma once
// The lane queries that more than one step reads: the category's row, the
// category ranking walk and the car query's conditions per look-up mode.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace lanes {

struct Categoria {
    bool existe = false;
    int codigo = 0;
    QString sigla;
    QString categoria;
    QString txtPainel;
    QString mataMata;
    QString lista;
    QString dialAuto;
    double tempoMinimo = 0;
    int treeMode = 0;
};

// A fresh read of one category (another computer may have changed or
// removed it since the lists were opened).
Categoria leCategoria(const QSqlDatabase &db, int codigo);

// The car's place in the category ranking of the event ("3º"), or empty
// when it has no ranked run: per car the best valid total of the event,
// training heats left out; cars with the same best total share a place.
QString posicao(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo);

// The car's runs in the category at this event, shark-tank copies left
// out: its next heat is one more.
int corridasNoEvento(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo);

// The car holds an approved inscription in the category at this event.
bool inscrito(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo);

enum class Busca { Normal, Treino, Aleatorio, PorCodigo };

// qryPilotoA's lines for a look-up mode; every value is a parameter
// (:cod_categ, :cod_placa, :cod_evento, :cod_camp, :cod_veic).
QStringList sqlCarro(Busca modo);

}  // namespace lanes
