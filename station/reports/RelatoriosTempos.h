#pragma once
// The entries of the menu "Relatorios" for the rankings, a driver's times,
// the records, the training times, the disqualifications and the start
// ranking. Preview entries build their document and show it; the others
// show their window modally.

#include "ReportConventions.h"

#include <functional>

class QWidget;
class TDM;

namespace reports {

// Chooses a vehicle of the current championship: its CODIGO, or 0.
using EscolheVeiculo = std::function<int(QWidget *parent)>;

void emposdoPiloto1Click(TDM *dm, QWidget *parent, const EscolheVeiculo &escolhe, const Saida &saida = saidaPadrao());
void Records1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());
void ClassificaoporVelocidade1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());
void Melhores1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());
void Desclassificaes1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());
void temposJeep1Click(TDM *dm, QWidget *parent);
void SepararPilotosporTempo1Click(TDM *dm, QWidget *parent);
void ResultadodeTempos1Click(TDM *dm, QWidget *parent);
void RankLargadas1Click(TDM *dm, QWidget *parent);

}  // namespace reports
