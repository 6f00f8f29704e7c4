#pragma once
// The main menu's entries for the elimination rounds: "Listas" > "Rodadas"
// and "Cadastros" > "Desclassificar". Each creates its window, shows it
// modally and frees it when it closes.

class QWidget;
class TDM;

namespace rounds {

void Rodadas1Click(TDM *dm, QWidget *parent);
void Desclassificar1Click(TDM *dm, QWidget *parent);

}  // namespace rounds
