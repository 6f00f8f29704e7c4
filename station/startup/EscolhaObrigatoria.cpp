/*
 * Implements a start-up choice window that can only end with a choice or a cancel. Subclasses fill
 * qryLista, may add a search button to the search row, and call confirma with the query that takes
 * the chosen code. confirma sets escolheu before it closes the window, and btnCancelarClick sets
 * cancelou. While neither flag is set, done and closeEvent both refuse to finish and show the
 * refusal message instead, so Escape and the window's close button leave the window open.
 */
#include "EscolhaObrigatoria.h"

#include "Dialogs.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

EscolhaObrigatoria::EscolhaObrigatoria(const QString &titulo, const QString &recusa,
                                       const QList<GridColumn> &colunas, QWidget *parent)
    : QDialog(parent), m_recusa(recusa)
{
    setWindowTitle(titulo);
    resize(640, 420);
    // No SQL is given here; the subclass supplies the list's query.
    qryLista = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryLista->setObjectName(QStringLiteral("qryLista"));
    qryLista->setFieldFormat(QStringLiteral("DATA"), FieldFormat::Date);

    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QLabel(titulo, this);
    cabecalho->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = cabecalho->font();
    f.setPointSize(16);
    f.setBold(true);
    cabecalho->setFont(f);
    layout->addWidget(cabecalho);

    auto *busca = new QHBoxLayout;
    // The search row is named so that addSearchButton can find it later with findChild.
    busca->setObjectName(QStringLiteral("busca"));
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    busca->addWidget(m_pesquisa);
    layout->addLayout(busca);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    (new QueryTableModel(qryLista, colunas, this))->bindView(m_grid);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    m_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    m_confirmar->setAutoDefault(true);  // Enter after a search confirms
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    cancelar->setAutoDefault(false);
    botoes->addWidget(m_confirmar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    connect(cancelar, &QPushButton::clicked, this, &EscolhaObrigatoria::btnCancelarClick);
}

QPushButton *EscolhaObrigatoria::addSearchButton(const QString &caption)
{
    auto *botao = new QPushButton(caption, this);
    botao->setObjectName(QStringLiteral("btnPesquisar"));
    botao->setAutoDefault(false);
    // If the search row is not found, the button is still created but is not placed in the row.
    if (auto *busca = findChild<QHBoxLayout *>(QStringLiteral("busca")))
        busca->addWidget(botao);
    return botao;
}

void EscolhaObrigatoria::confirma(NamedQuery *alvo)
{
    // If the list is closed or empty, nothing is chosen and escolheu stays false, so the close
    // below is refused with the refusal message.
    if (qryLista->isOpen() && !qryLista->isEmpty()) {
        escolheu = true;
        alvo->close();
        alvo->setParam(QStringLiteral("codigo"), qryLista->field(QStringLiteral("CODIGO")));
        alvo->open();
    }
    close();
}

void EscolhaObrigatoria::btnCancelarClick()
{
    cancelou = true;
    // Calls QDialog::done directly, which skips the refusal check in the override.
    QDialog::done(QDialog::Rejected);
}

void EscolhaObrigatoria::done(int result)
{
    if (!escolheu && !cancelou) {
        dlg::warn(this, m_recusa);
        return;
    }
    // A choice always ends as Accepted, even when the result passed in was Rejected. A cancel
    // keeps the result it was given.
    QDialog::done(escolheu ? QDialog::Accepted : result);
}

void EscolhaObrigatoria::closeEvent(QCloseEvent *event)
{
    if (!escolheu && !cancelou) {
        dlg::warn(this, m_recusa);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
