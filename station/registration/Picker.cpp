/*
 * Base dialog for the search-and-pick windows. The constructor builds the heading and the search
 * box; a subclass must call buildList from its own constructor to add the grid, the buttons and
 * the key handling, and must implement abreLista to rerun qryBusca. The grid's model is built on
 * qryBusca, and each key released in the search box reruns abreLista with the box's text.
 * Confirming stores the CODIGO of the query's current record in resultado, or 0, and accepts.
 */
#include "Picker.h"

#include "FormBinder.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registration {

Picker::Picker(TDM *dm, const QString &heading, const QString &searchCaption, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    qryBusca = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryBusca->setObjectName(QStringLiteral("qryBusca"));
    resize(640, 440);

    auto *layout = new QVBoxLayout(this);
    QLabel *titulo = makeLabel(this, heading, "lblTitulo");
    QFont f = titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    auto *busca = new QHBoxLayout;
    busca->addWidget(makeLabel(this, searchCaption));
    m_pesquisa = makeEdit(this, "edtPesquisa");
    forceCase(m_pesquisa, Case::Upper);
    busca->addWidget(m_pesquisa);
    layout->addLayout(busca);
}

void Picker::buildList(const QList<GridColumn> &columns)
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new QueryTableModel(qryBusca, columns, this);
    m_model->bindView(m_grid);
    setupGrid(m_grid);
    // ClickFocus keeps the grid out of the Tab order, which runs search box, Confirmar, Cancelar;
    // the arrow keys reach the grid from the search box instead.
    m_grid->setFocusPolicy(Qt::ClickFocus);
    // layout() is the QVBoxLayout made by the constructor, so buildList can only run after the
    // base constructor.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    QPushButton *confirmar = makeButton(this, "btnConfirmar", QStringLiteral("Confirmar"));
    QPushButton *cancelar = makeButton(this, "btnCancelar", QStringLiteral("Cancelar"));
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    static_cast<QVBoxLayout *>(layout())->addLayout(botoes);
    setTabOrder(m_pesquisa, confirmar);
    setTabOrder(confirmar, cancelar);

    connect(confirmar, &QPushButton::clicked, this, &Picker::btnConfirmarClick);
    connect(cancelar, &QPushButton::clicked, this, &Picker::btnCancelarClick);
    // A double click on a row confirms just like the button.
    connect(m_grid, &QTableView::doubleClicked, this, &Picker::btnConfirmarClick);
    m_pesquisa->installEventFilter(this);
    m_grid->installEventFilter(this);
}

bool Picker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter confirms from both the search box and the grid, even on an empty list, where
        // resultado becomes 0.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnConfirmarClick();
            return true;
        }
        if (watched == m_pesquisa && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up
                                      || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            // The same key event goes to the grid, which moves the current row while the focus
            // stays in the search box.
            QCoreApplication::sendEvent(m_grid, event);
            return true;
        }
    } else if (watched == m_pesquisa && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        // The search runs on release and not on press, so the box already holds the new text.
        // Auto-repeat releases are skipped, so a held key searches once when it is let go. Other
        // keys, Shift included, do start a search.
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape && k != Qt::Key_Down
            && k != Qt::Key_Up && k != Qt::Key_PageDown && k != Qt::Key_PageUp && !key->isAutoRepeat())
            edtPesquisaKeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

void Picker::btnConfirmarClick()
{
    // A closed or empty query gives 0 but still accepts, so callers must treat 0 as nothing
    // chosen.
    resultado = (qryBusca->isOpen() && !qryBusca->isEmpty()) ? qryBusca->integer(QStringLiteral("CODIGO")) : 0;
    accept();
}

void Picker::btnCancelarClick() { reject(); }

void Picker::edtPesquisaKeyUp() { abreLista(m_pesquisa->text()); }

}  // namespace registration
