#pragma once
// Three plain lists of the event: the training runs, the disqualified runs,
// and the start count of every vehicle of the championship, which is kept in
// RANK_LARGADAS.

#include "Listagens.h"
#include "Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace listas {

// A stored number as the office reads it: no fixed decimals, decimal comma
// (7,65; 180; 0,231). Empty for a null value.
QString numeroSimples(const QVariant &v);

struct Treino {
    QString placa, piloto, veiculo, bateria, status;
    QVariant tfinal, reacao, tpes, velFinal, tpista;
};
// RESULT_TREINOS of the event, fastest first: the list is read as a ranking,
// so the clean runs come by total and the rest (jump starts, missing times)
// after them in the order they were saved.
QList<Treino> carregaTreinos(const QSqlDatabase &db, int codEvento);
// A training run that earns a place: valid, with a total that is a time.
bool treinoClassifica(const Treino &t);
rpt::Document treinos(const listagens::Cabecalho &c, const QList<Treino> &linhas);

struct Desclassificado {
    QString placa, piloto, sigla, bateria, motivo;
    QVariant tfinal;
};
// The event's runs that stand disqualified, each once, with the reason
// given when the run was saved (empty when the review decided it).
QList<Desclassificado> carregaDesclassificados(const QSqlDatabase &db, int codEvento);
rpt::Document desclassificados(const listagens::Cabecalho &c, const QList<Desclassificado> &linhas);

struct Largadas {
    int codVeiculo = 0;
    QString piloto;
    int quant = 0;
};
// Empties RANK_LARGADAS and fills it with one row per vehicle of the
// championship: its runs of the event with a total above 0, every status and
// heat. One transaction: a failure leaves the previous table whole. Returns
// the table, most starts first (equal counts in the drivers' name order).
// Throws VelardaError.
QList<Largadas> contaLargadas(QSqlDatabase db, int codCampeonato, int codEvento);
rpt::Document rankLargadas(const listagens::Cabecalho &c, const QList<Largadas> &linhas);

}  // namespace listas
