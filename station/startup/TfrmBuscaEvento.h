#pragma once
// Choice of the event (stage) of the chosen championship.

#include "EscolhaObrigatoria.h"

class NamedQuery;
class QLineEdit;
class QPushButton;
class QTableView;
class QueryTableModel;
class TDM;

class TfrmBuscaEvento : public EscolhaObrigatoria {
    Q_OBJECT
public:
    explicit TfrmBuscaEvento(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *qryLista;

public slots:
    void btnPesquisarClick();
    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM *m_dm;
    QLineEdit *m_pesquisa;
    QTableView *m_grid;
    QPushButton *m_confirmar;
    QueryTableModel *m_model;
};
