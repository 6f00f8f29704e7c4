#pragma once
// The entries of the main window's menu "Cadastros": each creates its
// window, shows it modally and frees it when it closes.

class QWidget;
class TDM;

namespace registration {

void Veiculos1Click(TDM *dm, QWidget *parent);
void Categorias1Click(TDM *dm, QWidget *parent);
void Eventos1Click(TDM *dm, QWidget *parent);
void Campeonatos1Click(TDM *dm, QWidget *parent);
void Organizador1Click(TDM *dm, QWidget *parent);

}  // namespace registration
