/*
 * Implements the shared register window on top of one query and its FormBinder. The constructor
 * ties the binder's edited signal to rowEdited, and the query's scroll, open, post, close and
 * delete signals to atualizaEstado. That keeps the grid locked while the query is in Insert or
 * Edit, and turns "Salvar" off once nothing is pending. Toolbar buttons are matched to slots by
 * object name. Writes go through salva, which runs confere, then the binder's store, then the
 * post, with database calls wrapped in guarded so an error leaves the window as it was.
 */
#include "CadastroWindow.h"

#include "FormParts.h"
#include "NamedQuery.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace registration {

CadastroWindow::CadastroWindow(NamedQuery *query, QWidget *parent)
    : QDialog(parent), m_query(query), m_binder(new FormBinder(query, this))
{
    // The binder emits edited only for operator changes, never while it loads a row, so moving
    // through rows never starts an edit.
    connect(m_binder, &FormBinder::edited, this, &CadastroWindow::rowEdited);
    // Every query event that can change Browse/Insert/Edit re-applies the grid lock.
    for (auto signal : {&NamedQuery::afterScroll, &NamedQuery::afterOpen, &NamedQuery::afterPost,
                        &NamedQuery::afterClose, &NamedQuery::afterDelete})
        connect(query, signal, this, &CadastroWindow::atualizaEstado);
}

bool CadastroWindow::pendente() const
{
    return m_query->state() == NamedQuery::State::Insert || m_query->state() == NamedQuery::State::Edit;
}

QList<QPair<const char *, QString>> CadastroWindow::toolbarPadrao(bool separadorAntesDeSair)
{
    // A null name is the separator entry; buildToolbar turns it into spacing.
    QList<QPair<const char *, QString>> buttons = {{"btnNovo", QStringLiteral("Novo")},
                                                   {"btnEditar", QStringLiteral("Editar")},
                                                   {"btnSalvar", QStringLiteral("Salvar")},
                                                   {"btnAtualizar", QStringLiteral("Atualizar")},
                                                   {"btnCancelar", QStringLiteral("Cancelar")},
                                                   {"btnDelete", QStringLiteral("Delete")}};
    if (separadorAntesDeSair)
        buttons.append({nullptr, QString()});
    buttons.append({"btnSair", QStringLiteral("Sair")});
    return buttons;
}

QHBoxLayout *CadastroWindow::buildToolbar(const QList<QPair<const char *, QString>> &buttons)
{
    auto *bar = new QHBoxLayout;
    for (const auto &b : buttons) {
        if (!b.first) {
            bar->addSpacing(16);
            continue;
        }
        QPushButton *button = makeButton(this, b.first, b.second);
        bar->addWidget(button);
        const QByteArray name(b.first);
        // Only known names get a slot, with "btnDeletar" also taken as delete; any other name
        // yields a button with no connection made here.
        void (CadastroWindow::*slot)() = nullptr;
        if (name == "btnNovo")
            slot = &CadastroWindow::btnNovoClick;
        else if (name == "btnEditar")
            slot = &CadastroWindow::btnEditarClick;
        else if (name == "btnSalvar")
            slot = &CadastroWindow::btnSalvarClick;
        else if (name == "btnAtualizar")
            slot = &CadastroWindow::btnAtualizarClick;
        else if (name == "btnCancelar")
            slot = &CadastroWindow::btnCancelarClick;
        else if (name == "btnDelete" || name == "btnDeletar")
            slot = &CadastroWindow::btnDeleteClick;
        else if (name == "btnSair")
            slot = &CadastroWindow::btnSairClick;
        if (slot)
            connect(button, &QPushButton::clicked, this, slot);
    }
    bar->addStretch();
    // "Salvar" starts off; typing, "Novo" or "Editar" turn it on.
    if (QPushButton *salvar = button("btnSalvar"))
        salvar->setEnabled(false);
    return bar;
}

QTableView *CadastroWindow::buildGrid(const char *name, const QList<GridColumn> &columns)
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QLatin1String(name));
    m_model = new QueryTableModel(m_query, columns, this);
    m_model->bindView(m_grid);
    setupGrid(m_grid);
    return m_grid;
}

QPushButton *CadastroWindow::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void CadastroWindow::atualizaEstado()
{
    const bool busy = pendente();
    // m_grid stays null until buildGrid is called, so windows without a grid skip the lock.
    if (m_grid)
        m_grid->setEnabled(!busy);
    if (!busy)
        if (QPushButton *salvar = button("btnSalvar"))
            salvar->setEnabled(false);
}

// Typing into a box is the start of an edit, as in every register.
void CadastroWindow::rowEdited()
{
    // An edit starts only on a real row in Browse; with no current row (index -1) typing changes
    // nothing in the query.
    if (m_query->state() == NamedQuery::State::Browse && m_query->currentIndex() >= 0)
        guarded(this, [this] { m_query->edit(); });
    if (pendente())
        if (QPushButton *salvar = button("btnSalvar"))
            salvar->setEnabled(true);
    atualizaEstado();
}

bool CadastroWindow::salva()
{
    // Nothing pending: true with no checks, so "Novo" from a browsed row goes straight on.
    if (!pendente())
        return true;
    // confere runs before store, so a refused required field leaves the row exactly as typed;
    // store itself writes nothing when any box is invalid.
    if (!confere() || !m_binder->store(this))
        return false;
    return guarded(this, [this] { m_query->post(); });
}

void CadastroWindow::btnNovoClick()
{
    if (!salva())
        return;
    // A pending row that fails to save blocks the insert. Defaults set by novosValores are written
    // in code, so load is called to show them in the boxes.
    guarded(this, [this] {
        if (!m_query->isOpen())
            m_query->open();
        m_query->insert();
        novosValores();
        m_binder->load();
        if (QPushButton *salvar = button("btnSalvar"))
            salvar->setEnabled(true);
        atualizaEstado();
        focoNovo();
    });
}

void CadastroWindow::btnEditarClick()
{
    guarded(this, [this] {
        m_query->edit();
        if (QPushButton *salvar = button("btnSalvar"))
            salvar->setEnabled(true);
        atualizaEstado();
    });
}

void CadastroWindow::btnSalvarClick()
{
    // Typed values not yet in edit mode are copied into the row first; a value store refuses stops
    // the save here.
    if (!pendente() && !m_binder->store(this))  // typed into a box without an edit yet
        return;
    if (!salva())
        return;
    if (QPushButton *salvar = button("btnSalvar"))
        salvar->setEnabled(false);
    atualizaEstado();
    // Runs only after a successful post; a failure in it is shown but the post stands.
    guarded(this, [this] { depoisDeSalvar(); });
}

void CadastroWindow::btnAtualizarClick()
{
    guarded(this, [this] {
        // Pending changes are dropped before the refresh, so refresh never meets a row in Insert
        // or Edit.
        m_query->cancel();
        m_query->refresh();
        m_binder->load();
        atualizaEstado();
    });
}

void CadastroWindow::btnCancelarClick()
{
    // Discards the insert or edit and shows the stored row again; atualizaEstado then unlocks the
    // grid.
    m_query->cancel();
    m_binder->load();
    atualizaEstado();
}

void CadastroWindow::btnDeleteClick()
{
    guarded(this, [this] {
        // With no open query or no current row nothing is removed; the boxes are still reloaded.
        if (m_query->isOpen() && m_query->currentIndex() >= 0)
            m_query->remove();
        m_binder->load();
        atualizaEstado();
    });
}

}  // namespace registration
