#pragma once
// The entries of the main window's menu "Relatorios" built so far: each
// creates its window and shows it modally, or shows its report in the
// preview, and frees what it made when that returns.

#include "ReportConventions.h"

class QWidget;
class TDM;

namespace reports {

void Classificao1Click(TDM *dm, QWidget *parent);
void PilotosportegoriaC1Click(TDM *dm, QWidget *parent);
void ImprimirCategorias1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());
void InformaesGerais1Click(TDM *dm, QWidget *parent, const Saida &saida = saidaPadrao());

}  // namespace reports
