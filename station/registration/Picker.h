#pragma once
// The shape both pickers share: a heading, a search box that rebuilds the
// list on every key, a list and "Confirmar"/"Cancelar". Enter in the search
// box confirms, the arrows move in the list, Esc cancels; the box has the
// focus when the picker opens.

#include <QDialog>

#include "QueryTableModel.h"

class NamedQuery;
class TDM;
class QLineEdit;
class QTableView;

namespace registration {

class Picker : public QDialog {
    Q_OBJECT
public:
    Picker(TDM *dm, const QString &heading, const QString &searchCaption, QWidget *parent);

    NamedQuery *qryBusca;
    int resultado = 0;

public slots:
    void btnConfirmarClick();
    void btnCancelarClick();
    void edtPesquisaKeyUp();

protected:
    void buildList(const QList<GridColumn> &columns);
    virtual void abreLista(const QString &texto) = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TDM *m_dm;
    QLineEdit *m_pesquisa;
    QTableView *m_grid = nullptr;
    QueryTableModel *m_model = nullptr;
};

}  // namespace registration
