#pragma once
// A start-up choice window (championship, event): a heading, a search box,
// a list and "Confirmar"/"Cancelar". It cannot be left without a choice:
// closing it unchosen shows its refusal message and keeps it open; only
// "Cancelar" leaves without one, and that ends the program.

#include <QDialog>
#include <QList>

#include "QueryTableModel.h"

class NamedQuery;
class QLineEdit;
class QPushButton;
class QTableView;

class EscolhaObrigatoria : public QDialog {
    Q_OBJECT
public:
    EscolhaObrigatoria(const QString &titulo, const QString &recusa, const QList<GridColumn> &colunas,
                       QWidget *parent);

    bool escolheu = false;
    bool cancelou = false;
    NamedQuery *qryLista;

public slots:
    void btnCancelarClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    // Takes the list's current row as the choice: `alvo` is reopened on it.
    void confirma(NamedQuery *alvo);
    QPushButton *addSearchButton(const QString &caption);

    QLineEdit *m_pesquisa;
    QTableView *m_grid;
    QPushButton *m_confirmar;

private:
    QString m_recusa;
};
