#pragma once
// Choice of the championship the station works on until it closes.

#include "EscolhaObrigatoria.h"

class TDM;

class TfrmBuscaCampeonato : public EscolhaObrigatoria {
    Q_OBJECT
public:
    explicit TfrmBuscaCampeonato(TDM *dm, QWidget *parent = nullptr);

public slots:
    void edtPesquisaKeyUp();
    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abreLista(const QString &filtro);

    TDM *m_dm;
};
