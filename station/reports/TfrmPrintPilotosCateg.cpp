/*
 * Builds the dialog that lists the drivers inscribed in one category of the current event. It also
 * holds the two helpers the other listing dialogs share: the listing header and the category grid.
 * On print, the dialog's own query gets the SQL for the chosen order and is bound to the current
 * category's CODIGO and the current event. Its rows become the listing lines, previewed with the
 * category's record.
 */
#include "TfrmPrintPilotosCateg.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "RadioGroup.h"
#include "TDM.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Relatorio de Pilotos por Categoria");
}

// Reads the current rows of the organizer, championship and event queries at call time, so every
// listing carries the values of that moment.
listagens::Cabecalho cabecalhoListagem(TDM *dm, QWidget *parent)
{
    listagens::Cabecalho c;
    c.logo = reports::logoDoRelatorio(parent);
    NamedQuery *org = dm->qryOrganizador;
    c.organizador = {org->text(QStringLiteral("ORGANIZADOR")), org->text(QStringLiteral("SITE")),
                     org->text(QStringLiteral("FONE")), org->text(QStringLiteral("EMAIL"))};
    c.evento = {dm->qryCampeonato->text(QStringLiteral("CAMPEONATO")), dm->qryEvento->text(QStringLiteral("EVENTO")),
                dm->qryEvento->text(QStringLiteral("LOCAL")), dm->qryEvento->field(QStringLiteral("DATA")).toDate()};
    return c;
}

// The model is parented to the grid, so it is destroyed with it; SIGLA is 80 wide, CATEGORIA 360,
// and the last column stretches.
QTableView *gradeCategorias(TDM *dm, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *model = new QueryTableModel(dm->qryCategoria,
                                      {{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 80},
                                       {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 360}},
                                      grid);
    model->bindView(grid);
    return grid;
}

TfrmPrintPilotosCateg::TfrmPrintPilotosCateg(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrintPilotosCateg"));
    setWindowTitle(kTitulo);
    resize(560, 460);
    auto *layout = new QVBoxLayout(this);

    DBGrid1 = gradeCategorias(dm, this);
    layout->addWidget(DBGrid1, 1);

    // Starts on the first order; btnImprimirClick casts the selected index straight to
    // listagens::Ordem, so the entries of ordens() must follow that enumeration's order.
    rgOrdem = new RadioGroup(QStringLiteral("rgOrdem"), QStringLiteral("Ordenar por:"), listagens::ordens(), {}, this,
                             4);
    rgOrdem->setItemIndex(0);
    layout->addWidget(rgOrdem);

    auto *buttons = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    buttons->addStretch();
    buttons->addWidget(btnImprimir);
    buttons->addWidget(btnSair);
    layout->addLayout(buttons);

    // One query on the data module's named connection, owned by the dialog and reused on every
    // print.
    qryPilotos = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryPilotos->setObjectName(QStringLiteral("qryPilotos"));

    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPrintPilotosCateg::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintPilotosCateg::btnImprimirClick()
{
    NamedQuery *cat = m_dm->qryCategoria;
    if (cat->isEmpty() || cat->currentIndex() < 0) {
        dlg::warn(this, QStringLiteral("Não há categoria neste campeonato para imprimir."), kTitulo);
        return;
    }
    // No selection (-1) falls back to the first order.
    const auto ordem = static_cast<listagens::Ordem>(std::max(0, rgOrdem->itemIndex()));
    QList<listagens::Inscrito> linhas;
    try {
        // Closing first lets the same query take new SQL and parameters on each click.
        qryPilotos->close();
        qryPilotos->setSql(listagens::sqlInscritos(ordem));
        qryPilotos->setParam(QStringLiteral("cod_categoria"), cat->field(QStringLiteral("CODIGO")));
        qryPilotos->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
        qryPilotos->open();
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler os inscritos:\n") + e.message(), kTitulo);
        return;
    }
    // The five values are given in the order of listagens::Inscrito's members: PLACA, PILOTO,
    // VEICULO, CIDADE, EQUIPE.
    for (int row = 0; row < qryPilotos->recordCount(); ++row)
        linhas.append({qryPilotos->value(row, QStringLiteral("PLACA")).toString(),
                       qryPilotos->value(row, QStringLiteral("PILOTO")).toString(),
                       qryPilotos->value(row, QStringLiteral("VEICULO")).toString(),
                       qryPilotos->value(row, QStringLiteral("CIDADE")).toString(),
                       qryPilotos->value(row, QStringLiteral("EQUIPE")).toString()});
    listagens::CategoriaInscritos c;
    c.sigla = cat->text(QStringLiteral("SIGLA"));
    c.categoria = cat->text(QStringLiteral("CATEGORIA"));
    // RECORD_TEMPO is passed as the raw field, so a null value stays null rather than becoming
    // text.
    c.recordTempo = cat->field(QStringLiteral("RECORD_TEMPO"));
    c.recordPiloto = cat->text(QStringLiteral("RECORD_PILOTO"));
    saida.visualiza(listagens::pilotos(cabecalhoListagem(m_dm, this), c, linhas), this);
}
