/*
 * A dock on the main window's right that shows and edits the call list of pairs waiting for the
 * lanes in the current event. atualiza rereads the list every four seconds, on each event change
 * and after each change made here, rebuilding the table while keeping the selected pair. The
 * include and remove buttons write through the fila functions and emit filaMudou. proximoPar,
 * reached by F9, types the list's first pair into the lanes. After each committed save, the saved
 * pair is taken off the list in a queued call.
 */
#include "FilaConsole.h"

#include "ConsoleToolbar.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "FilaChamada.h"
#include "LaneEntry.h"
#include "LanePanel.h"
#include "NamedQuery.h"
#include "RunRecorder.h"
#include "TDM.h"
#include "TfrmPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Often enough that a pair typed on the registration computer shows before
// the crew needs it; each look is a few indexed reads.
constexpr int kReleituraMs = 4000;
}  // namespace

FilaConsole::FilaConsole(TfrmPrincipal *window, TDM *dm)
    : QDockWidget(QStringLiteral("Na fila  (F9 Próximo par)"), window), m_w(window), m_dm(dm)
{
    setObjectName(QStringLiteral("dockFila"));
    // There is no closable feature: the dock can be moved or floated but not closed from its title
    // bar.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto *corpo = new QWidget(this);
    auto *v = new QVBoxLayout(corpo);
    // Four columns: category and car for lane A, then category and car for lane B.
    gridFila = new QTableWidget(0, 4, corpo);
    gridFila->setObjectName(QStringLiteral("gridFila"));
    gridFila->setHorizontalHeaderLabels(
        {QStringLiteral("Cat."), QStringLiteral("Pista A"), QStringLiteral("Cat."), QStringLiteral("Pista B")});
    gridFila->verticalHeader()->setVisible(false);
    gridFila->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    gridFila->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridFila->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridFila->setSelectionMode(QAbstractItemView::SingleSelection);
    gridFila->setFocusPolicy(Qt::NoFocus);
    v->addWidget(gridFila, 1);

    auto *linha = new QHBoxLayout;
    cbFilaCat = new QComboBox(corpo);
    cbFilaCat->setObjectName(QStringLiteral("cbFilaCat"));
    cbFilaCat->setToolTip(QStringLiteral("Categoria do par"));
    edtFilaA = new QLineEdit(corpo);
    edtFilaA->setObjectName(QStringLiteral("edtFilaA"));
    edtFilaA->setPlaceholderText(QStringLiteral("Carro A"));
    edtFilaB = new QLineEdit(corpo);
    edtFilaB->setObjectName(QStringLiteral("edtFilaB"));
    edtFilaB->setPlaceholderText(QStringLiteral("Carro B"));
    for (QLineEdit *e : {edtFilaA, edtFilaB}) {
        // Car numbers are limited to 8 characters.
        e->setMaxLength(8);
        e->setFixedWidth(70);
    }
    btnFilaIncluir = new QPushButton(QStringLiteral("Incluir"), corpo);
    btnFilaIncluir->setObjectName(QStringLiteral("btnFilaIncluir"));
    btnFilaRemover = new QPushButton(QStringLiteral("Remover"), corpo);
    btnFilaRemover->setObjectName(QStringLiteral("btnFilaRemover"));
    btnFilaRemover->setToolTip(QStringLiteral("Tira o par selecionado da fila"));
    linha->addWidget(cbFilaCat, 1);
    linha->addWidget(edtFilaA);
    linha->addWidget(new QLabel(QStringLiteral("X"), corpo));
    linha->addWidget(edtFilaB);
    linha->addWidget(btnFilaIncluir);
    v->addLayout(linha);
    v->addWidget(btnFilaRemover, 0, Qt::AlignRight);
    setWidget(corpo);
    window->addDockWidget(Qt::RightDockWidgetArea, this);

    // The crew's own keys stay on the lanes: these controls are reached by
    // the mouse, and Enter in the last car box includes the pair.
    for (QWidget *w : std::initializer_list<QWidget *>{cbFilaCat, btnFilaIncluir, btnFilaRemover})
        w->setFocusPolicy(Qt::ClickFocus);
    connect(edtFilaB, &QLineEdit::returnPressed, this, &FilaConsole::btnFilaIncluirClick);
    // Enter in car A moves to car B instead of including a half-typed pair.
    connect(edtFilaA, &QLineEdit::returnPressed, edtFilaB, qOverload<>(&QWidget::setFocus));
    connect(btnFilaIncluir, &QPushButton::clicked, this, &FilaConsole::btnFilaIncluirClick);
    connect(btnFilaRemover, &QPushButton::clicked, this, &FilaConsole::btnFilaRemoverClick);

    // The saved pair leaves the list once "Salvar" has returned: the list
    // never adds to a save.
    connect(window->recorder(), &RunRecorder::committed, this, [this](const SaveRequest &r, const SaveOutcome &) {
        // The pair is rebuilt from the save request with code 0, both categories and both car
        // numbers, and empty text fields.
        const fila::Par naPista{0, r.a.codCateg, r.a.placa, r.b.codCateg, r.b.placa, {}, {}, {}};
        const int evento = r.codEvento;
        // Queued, so the list work runs after the committed signal's emitter has returned, not
        // inside it.
        QMetaObject::invokeMethod(
            this,
            [this, naPista, evento] {
                try {
                    fila::salvou(m_dm->database(), evento, naPista);
                } catch (const VelardaError &e) {
                    // The failure is reported, and the list is still reread below.
                    errorhook::report(e.message());
                }
                atualiza();
            },
            Qt::QueuedConnection);
    });
    // A new current event changes both the categories offered and the pairs listed.
    connect(m_dm->qryEvento, &NamedQuery::afterScroll, this, [this] {
        carregaCategorias();
        atualiza();
    });
    m_relogio = new QTimer(this);
    m_relogio->setInterval(kReleituraMs);
    connect(m_relogio, &QTimer::timeout, this, &FilaConsole::atualiza);
    m_relogio->start();
    carregaCategorias();
    atualiza();
}

void FilaConsole::carregaCategorias()
{
    // The current category code is read before clearing so a reload keeps the choice. If the code
    // is no longer listed, findData gives -1 and std::max falls back to item 0.
    const int atual = cbFilaCat->currentData().toInt();
    cbFilaCat->clear();
    NamedQuery *q = m_dm->qryCategoria;
    for (int r = 0; r < q->recordCount(); ++r)
        cbFilaCat->addItem(q->value(r, QStringLiteral("SIGLA")).toString(), q->value(r, QStringLiteral("CODIGO")));
    cbFilaCat->setCurrentIndex(std::max(0, cbFilaCat->findData(atual)));
}

void FilaConsole::atualiza()
{
    // There is nothing to show without an open database or a chosen event, whose code would be 0.
    if (!m_dm->database().isOpen() || m_dm->codEvento() == 0)
        return;
    QVector<fila::Par> pares;
    try {
        fila::acompanhaRodada(m_dm->database(), m_dm->codCampeonato(), m_dm->codEvento());
        pares = fila::lista(m_dm->database(), m_dm->codEvento());
    } catch (const VelardaError &) {
        // Another computer following the same round at the same moment, or
        // the server away for a moment: the next look tries again.
        return;
    }
    // The selection is remembered by pair code rather than by row, because rows are rebuilt and a
    // pair moves up when the one above it leaves.
    const int selecionado = gridFila->currentRow() >= 0 && gridFila->item(gridFila->currentRow(), 0)
                                ? gridFila->item(gridFila->currentRow(), 0)->data(Qt::UserRole).toInt()
                                : 0;
    // setRowCount trims or extends the table, and setItem below replaces every cell, deleting the
    // item the cell held.
    gridFila->setRowCount(pares.size());
    for (int i = 0; i < pares.size(); ++i) {
        const fila::Par &p = pares.at(i);
        const QString textos[] = {p.siglaA, p.placaA, p.siglaB, p.placaB};
        for (int c = 0; c < 4; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            // Every cell of a row carries the pair's code, so column 0 is enough to read it back.
            it->setData(Qt::UserRole, p.codigo);
            if (!p.duelo.isEmpty())
                it->setToolTip(p.duelo);
            gridFila->setItem(i, c, it);
        }
        // Only the row holding the remembered code is selected again.
        if (p.codigo == selecionado)
            gridFila->selectRow(i);
    }
}

void FilaConsole::btnFilaIncluirClick()
{
    const int categoria = cbFilaCat->currentData().toInt();
    // Both lanes take the single category chosen in the box. An empty text from fila::inclui means
    // success; any other text is shown to the operator as it is.
    const QString erro = fila::inclui(m_dm->database(), m_dm->codCampeonato(), m_dm->codEvento(),
                                      {0, categoria, edtFilaA->text(), categoria, edtFilaB->text(), {}, {}, {}});
    if (!erro.isEmpty()) {
        dlg::warn(this, erro);
        return;
    }
    // Only on success are both boxes emptied and the focus returned to car A, ready for the next
    // pair.
    edtFilaA->clear();
    edtFilaB->clear();
    edtFilaA->setFocus();
    atualiza();
    emit filaMudou();
}

void FilaConsole::btnFilaRemoverClick()
{
    const int linha = gridFila->currentRow();
    // With no current row, or a row without an item, nothing is removed.
    if (linha < 0 || !gridFila->item(linha, 0))
        return;
    fila::remove(m_dm->database(), gridFila->item(linha, 0)->data(Qt::UserRole).toInt());
    atualiza();
    emit filaMudou();
}

bool FilaConsole::proximoPar()
{
    // The table is refreshed first, then the list is read again so that the pair used is the
    // current first one.
    atualiza();
    const QVector<fila::Par> pares = fila::lista(m_dm->database(), m_dm->codEvento());
    if (pares.isEmpty()) {
        m_w->statusPanel(0)->setText(QStringLiteral("Fila vazia"));
        return false;
    }
    // An enabled car box on lane A is the sign of an open run; without one, nothing is put on the
    // lanes.
    if (!m_w->laneA()->edtPlaca->isEnabled()) {
        dlg::info(m_w, QStringLiteral("Pressione Nova Largada (F1) antes de chamar o próximo par."));
        return false;
    }
    // Always the first pair of the list, not the one selected in the table.
    const fila::Par &p = pares.first();
    poeNaPista(QLatin1Char('A'), p.categoriaA, p.placaA);
    poeNaPista(QLatin1Char('B'), p.categoriaB, p.placaB);
    m_w->logCorrida(QStringLiteral("Próximo par da fila: %1 X %2%3")
                        .arg(p.placaA, p.placaB, p.duelo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(p.duelo)));
    return true;
}

// The category as chosen in the lane's list, then the car number typed and
// Enter: the same look-up, messages and focus as the crew's own typing.
void FilaConsole::poeNaPista(QChar lane, int categoria, const QString &placa)
{
    // An empty car number leaves that lane untouched, category included.
    if (placa.isEmpty())
        return;
    LanePanel *painel = lane == QLatin1Char('B') ? m_w->laneB() : m_w->laneA();
    // A category code of 0 or less keeps the lane's current category.
    if (categoria > 0)
        m_w->lanes()->categoriaLista(lane, categoria);
    painel->edtPlaca->setText(placa);
    // sendEvent delivers the Return synchronously, so the lane's own Enter handling has finished
    // before this call returns.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(painel->edtPlaca, &enter);
}
