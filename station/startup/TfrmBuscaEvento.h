#pragma once
// Choice of the event (stage) of the chosen championship.

#include "EscolhaObrigatoria.h"

class TDM;

class TfrmBuscaEvento : public EscolhaObrigatoria {
    Q_OBJECT
public:
    explicit TfrmBuscaEvento(TDM *dm, QWidget *parent = nullptr);

public slots:
    void btnPesquisarClick();
    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM *m_dm;
};
