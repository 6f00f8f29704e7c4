#pragma once
// Choice of the championship the station works on until it closes.

#include "EscolhaObrigatoria.h"

class NamedQuery;
class QLineEdit;
class QPushButton;
class QTableView;
class QueryTableModel;
class TDM;

class TfrmBuscaCampeonato : public EscolhaObrigatoria {
    Q_OBJECT
public:
    explicit TfrmBuscaCampeonato(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *qryLista;

public slots:
    void edtPesquisaKeyUp();
    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abreLista(const QString &filtro);

    TDM *m_dm;
    QLineEdit *m_pesquisa;
    QTableView *m_grid;
    QueryTableModel *m_model;
};
