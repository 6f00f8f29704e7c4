#pragma once
// What the register windows share: one query edited through named boxes, a
// toolbar ("Novo", "Editar", "Salvar", ...), and a list of the rows. While a
// row is being inserted or edited the list is locked, so a click on another
// row can never post half-typed values or lose them; "Salvar" or "Cancelar"
// unlocks it.

#include <QDialog>
#include <QList>
#include <QPair>

#include "FormBinder.h"
#include "QueryTableModel.h"

class NamedQuery;
class QHBoxLayout;
class QPushButton;
class QTableView;

namespace registration {

class CadastroWindow : public QDialog {
    Q_OBJECT
public:
    CadastroWindow(NamedQuery *query, QWidget *parent);

    NamedQuery *query() const { return m_query; }
    FormBinder *binder() const { return m_binder; }
    bool pendente() const;  // a row is being inserted or edited

public slots:
    virtual void btnNovoClick();
    virtual void btnEditarClick();
    virtual void btnSalvarClick();
    virtual void btnAtualizarClick();
    virtual void btnCancelarClick();
    virtual void btnDeleteClick();
    void btnSairClick() { close(); }

protected:
    // "Novo", "Editar", "Salvar", "Atualizar", "Cancelar", "Delete", "Sair".
    static QList<QPair<const char *, QString>> toolbarPadrao(bool separadorAntesDeSair);
    // Buttons by (objectName, caption); an empty name adds the separator.
    QHBoxLayout *buildToolbar(const QList<QPair<const char *, QString>> &buttons);
    QTableView *buildGrid(const char *name, const QList<GridColumn> &columns);
    QPushButton *button(const char *name) const;

    // Hooks of the common operations.
    virtual void novosValores() {}           // defaults of a new row
    virtual bool confere() { return true; }  // required fields, before anything is written
    virtual void depoisDeSalvar() {}
    virtual void focoNovo() {}
    // Posts a pending row after checking it; false when a check refused it.
    bool salva();
    // Enables "Salvar" and locks the list while a row is pending.
    virtual void atualizaEstado();

    NamedQuery *m_query;
    FormBinder *m_binder;
    QTableView *m_grid = nullptr;
    QueryTableModel *m_model = nullptr;

private:
    void rowEdited();
};

}  // namespace registration
