/*
 * Builds the dialog for the jeep classification of one category: the category grid, a table of
 * runs and the print button. Printing loads the category's vehicles for the current event and
 * shows the runs of the first vehicle of the loaded list in the table. It then previews the
 * ranking together with the championship's sponsor.
 */
#include "TfrmPrintResultJeep.h"

#include "ColunasRelatorio.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "QueryTableModel.h"
#include "TDM.h"
#include "TfrmPrintPilotosCateg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Classificação Jeep");
}

TfrmPrintResultJeep::TfrmPrintResultJeep(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrintResultJeep"));
    setWindowTitle(kTitulo);
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);

    DBGrid1 = gradeCategorias(dm, this);
    // Stretch 2 against 1 gives the category grid twice the runs table's share of spare height.
    layout->addWidget(DBGrid1, 2);

    // Six columns, matching the six cells mostraCorridas builds for each run.
    DBGrid2 = new QTableWidget(0, 6, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Bateria"), QStringLiteral("Lado"), QStringLiteral("Bonus"),
                                        QStringLiteral("Penaliz"), QStringLiteral("Total (R+P)"),
                                        QStringLiteral("Status")});
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid2, 1);

    auto *buttons = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    buttons->addStretch();
    buttons->addWidget(btnImprimir);
    buttons->addWidget(btnSair);
    layout->addLayout(buttons);

    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPrintResultJeep::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintResultJeep::btnImprimirClick()
{
    NamedQuery *cat = m_dm->qryCategoria;
    if (cat->isEmpty() || cat->currentIndex() < 0) {
        dlg::warn(this, QStringLiteral("Não há categoria neste campeonato para imprimir."), kTitulo);
        return;
    }
    QList<rankings::Veiculo> veiculos;
    try {
        veiculos = rankings::carregaJeep(m_dm->database(), m_dm->codEvento(), cat->integer(QStringLiteral("CODIGO")));
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler os tempos jeep:\n") + e.message(), kTitulo);
        return;
    }
    // The table is refreshed before the preview; an empty list clears it.
    mostraCorridas(veiculos.isEmpty() ? nullptr : &veiculos.first());
    // Built from the category's sigla and name and the championship's PATROCINADOR, in that order.
    const rankings::CategoriaJeep c{cat->text(QStringLiteral("SIGLA")), cat->text(QStringLiteral("CATEGORIA")),
                                    m_dm->qryCampeonato->text(QStringLiteral("PATROCINADOR"))};
    saida.visualiza(rankings::jeep(cabecalhoListagem(m_dm, this), c, veiculos), this);
}

// Clears the table first, so a null vehicle leaves it empty. Bonus and penalty go through
// reports::tempoOuVazio. A null final time stays blank; any other is read as a double and shown by
// rankings::minutosSempre.
void TfrmPrintResultJeep::mostraCorridas(const rankings::Veiculo *v)
{
    DBGrid2->setRowCount(0);
    if (!v)
        return;
    DBGrid2->setRowCount(int(v->corridas.size()));
    for (int i = 0; i < v->corridas.size(); ++i) {
        const rankings::Corrida &k = v->corridas[i];
        const QStringList cells{k.bateria, k.lado, reports::tempoOuVazio(k.tbonus),
                                reports::tempoOuVazio(k.tpenalizacao),
                                k.tfinal.isNull() ? QString() : rankings::minutosSempre(k.tfinal.toDouble()), k.status};
        for (int c = 0; c < cells.size(); ++c)
            DBGrid2->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}
