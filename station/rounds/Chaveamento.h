#pragma once
// The round area drawn as a bracket people can read: the initial rank, the
// four rounds and the final rank as columns, each round's pairs joined, the
// winner of every decided duel marked. One A4 landscape page, to print, to
// keep as PDF, or as a picture for the results site and the kiosk.

#include "Report.h"
#include "ReportConventions.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

class NamedQuery;

namespace chaveamento {

struct Carro {
    QString placa, piloto;
};

struct Chave {
    QString organizador;
    reports::EventoAtual evento;
    QDateTime impresso;              // invalid: the clock's now
    QHash<QString, int> colunas;     // every column of the event's AREA_RODADA row, 0 when empty
    QHash<int, Carro> carros;        // the cars those columns name
    QHash<QString, int> porWO;       // duel name → the car that lost it by W.O.
};

// From the round area window's own queries: its row and the championship's cars.
Chave daLinha(const NamedQuery &linha, const NamedQuery &veiculos);

// The column titles: "RANK INICIAL", "RODADA 1" … "RODADA 4", "RANK FINAL".
QStringList titulosDasColunas();

rpt::Document documento(const Chave &chave);
// The page as a picture; 150 dpi makes a 1754 × 1240 image.
QImage imagem(const rpt::Document &doc, double dpi = 150);
bool salvaPng(const rpt::Document &doc, const QString &path, QString *error = nullptr);

}  // namespace chaveamento
