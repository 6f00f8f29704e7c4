#pragma once
// "Cadastro de Categorias": the categories of the current championship,
// edited through the shared qryCategoria.

#include "CadastroWindow.h"

class TDM;

class TfrmCadCategoria : public registration::CadastroWindow {
    Q_OBJECT
public:
    explicit TfrmCadCategoria(TDM *dm, QWidget *parent = nullptr);

public slots:
    void edtTxtPainelEnter();
    void edtTempoMaxEnter();

protected:
    void novosValores() override;
    bool confere() override;
    void focoNovo() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM *m_dm;
};
