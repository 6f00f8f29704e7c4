#pragma once
// "Cadastro de Campeonatos": every championship, with a query of its own
// (the station's current championship changes only at its next start).

#include "CadastroWindow.h"

class TDM;

class TfrmCadCampeonato : public registration::CadastroWindow {
    Q_OBJECT
public:
    explicit TfrmCadCampeonato(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *QryCampeonato;

protected:
    void novosValores() override;
    bool confere() override;
    void focoNovo() override;
};
