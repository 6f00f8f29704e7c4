/*
 * Lists, in a grid, the vehicles of one category whose valid times fall within a typed band. The
 * dialog fills its category box from qryCategorias on construction and on each activation.
 * btnFiltrar checks the category and both limits. It then rebuilds qryClassif from faixa::sql with
 * the time column picked in rgTempo and the event code from TDM, and the grid's model shows the
 * result.
 */
#include "TfrmClassifPilotos.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "RadioGroup.h"
#include "TDM.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("frmClassifPilotos");
}

namespace faixa {

QStringList sql(bool total)
{
    // total switches every use of the time column, in the minimum and in both limits, between
    // TFINAL and TPISTA, so the band and the listed time measure the same thing.
    const QString coluna = total ? QStringLiteral("resultados.tfinal") : QStringLiteral("resultados.tpista");
    // The band and status filters act on each run before grouping, so the minimum is the best
    // valid time inside the band: with runs of 9,8 and 10,2 and a band of 10 to 10,5, the vehicle
    // is listed with 10,2.
    return {QStringLiteral("select v.codigo, v.placa, v.veiculo, v.piloto, v.cidade, min(%1) as tempo").arg(coluna),
            QStringLiteral("from resultados join veiculo v on resultados.cod_veiculo = v.codigo"),
            QStringLiteral("where resultados.cod_evento=:cod_evento"),
            QStringLiteral("and resultados.cod_categoria=:cod_categoria"),
            // Training runs never classify.
            QStringLiteral("and resultados.bateria<>'T'"),
            QStringLiteral("and %1 >= :tinicial").arg(coluna),
            QStringLiteral("and %1 <= :tfim").arg(coluna),
            QStringLiteral("and resultados.status='Valido'"),
            QStringLiteral("group by v.codigo, v.placa, v.veiculo, v.piloto, v.cidade"),
            QStringLiteral("order by tempo, v.codigo")};
}

bool leTempo(const QString &text, double *value)
{
    bool ok = false;
    const double v = fmt::readDecimal(text.trimmed(), &ok);
    // value is written only on success and may be null to just test the text; a failed read leaves
    // it untouched.
    if (ok && value)
        *value = v;
    return ok;
}

}  // namespace faixa

TfrmClassifPilotos::TfrmClassifPilotos(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmClassifPilotos"));
    setWindowTitle(kTitulo);
    resize(720, 520);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbCategoria = new QComboBox(this);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    cbCategoria->setMinimumContentsLength(30);
    form->addRow(QStringLiteral("Categoria Classif:"), cbCategoria);
    // Digits and one decimal separator, either of them: the default of the
    // second box is written with a point, the office types a comma.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}([.,][0-9]{0,3})?")),
                                                      this);
    Edit1 = new QLineEdit(QStringLiteral("10"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(validator);
    form->addRow(QStringLiteral("Tempo Inicial:"), Edit1);
    Edit2 = new QLineEdit(QStringLiteral("10.5"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setValidator(validator);
    form->addRow(QStringLiteral("Tempo Final:"), Edit2);
    layout->addLayout(form);

    auto *linha = new QHBoxLayout;
    rgTempo = new RadioGroup(QStringLiteral("rgTempo"), QStringLiteral(" Tempo de "),
                             {QStringLiteral("Pista"), QStringLiteral("Total")}, {}, this, 2);
    // Index 0, Pista, is the default, so the first Filtrar bands by TPISTA; index 1 makes
    // btnFiltrarClick ask faixa::sql for TFINAL.
    rgTempo->setItemIndex(0);
    linha->addWidget(rgTempo);
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setDefault(true);
    linha->addWidget(btnFiltrar);
    linha->addStretch();
    layout->addLayout(linha);

    // qryClassif gets no SQL here: each Filtrar sets it, since the time column depends on rgTempo.
    qryClassif = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryClassif->setObjectName(QStringLiteral("qryClassif"));
    qryCategorias = new NamedQuery(QLatin1String(TDM::kConnection),
                                   {QStringLiteral("select codigo, sigla, categoria from categoria"),
                                    QStringLiteral("where cod_campeonato=:cod_campeonato"),
                                    QStringLiteral("order by sigla, codigo")},
                                   this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *model = new QueryTableModel(qryClassif,
                                      {{QStringLiteral("TEMPO"), QStringLiteral("TEMPO"), 70},
                                       {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 60},
                                       {QStringLiteral("PLACA"), QStringLiteral("PLACA"), 60},
                                       {QStringLiteral("VEICULO"), QStringLiteral("VEICULO"), 140},
                                       {QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 200},
                                       {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 140}},
                                      this);
    model->bindView(DBGrid1);
    layout->addWidget(DBGrid1, 1);

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmClassifPilotos::btnFiltrarClick);
    // Called once here so the box holds categories before the window is first activated.
    FormActivate();
}

bool TfrmClassifPilotos::event(QEvent *e)
{
    // Each activation re-reads the categories, so ones added in another window appear when the
    // operator returns.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// The categories are read again each time the window comes back, keeping
// the one chosen.
void TfrmClassifPilotos::FormActivate()
{
    const QVariant atual = cbCategoria->currentData();
    try {
        qryCategorias->close();
        qryCategorias->setParam(QStringLiteral("cod_campeonato"), m_dm->codCampeonato());
        qryCategorias->open();
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler as categorias:\n") + e.message(), kTitulo);
        // On a failed read the box keeps its old entries and selection.
        return;
    }
    cbCategoria->clear();
    for (int row = 0; row < qryCategorias->recordCount(); ++row)
        cbCategoria->addItem(qryCategorias->value(row, QStringLiteral("SIGLA")).toString() + QStringLiteral(" - ")
                                 + qryCategorias->value(row, QStringLiteral("CATEGORIA")).toString(),
                             qryCategorias->value(row, QStringLiteral("CODIGO")));
    const int i = cbCategoria->findData(atual);
    // A category no longer present selects the first entry; with no categories the index stays -1
    // and Filtrar warns.
    cbCategoria->setCurrentIndex(i >= 0 ? i : 0);
}

void TfrmClassifPilotos::btnFiltrarClick()
{
    if (cbCategoria->currentIndex() < 0) {
        dlg::warn(this, QStringLiteral("Escolha a categoria."), kTitulo);
        return;
    }
    double inicio = 0, fim = 0;
    for (QLineEdit *e : {Edit1, Edit2}) {
        // Edit1 gives the start and Edit2 the end; the first box that does not read gets the focus
        // and nothing is queried. A start above the end is accepted and yields an empty grid.
        if (!faixa::leTempo(e->text(), e == Edit1 ? &inicio : &fim)) {
            dlg::warn(this,
                      QStringLiteral("\"%1\" não é um tempo. Digite os segundos, por exemplo 10,5.").arg(e->text()),
                      kTitulo);
            e->setFocus();
            return;
        }
    }
    try {
        // The query is closed before its SQL and parameters change, and TEMPO's format is set
        // before open so the grid shows it as a time.
        qryClassif->close();
        qryClassif->setSql(faixa::sql(rgTempo->itemIndex() == 1));
        qryClassif->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
        qryClassif->setParam(QStringLiteral("cod_categoria"), cbCategoria->currentData());
        qryClassif->setParam(QStringLiteral("tinicial"), inicio);
        qryClassif->setParam(QStringLiteral("tfim"), fim);
        qryClassif->setFieldFormat(QStringLiteral("TEMPO"), FieldFormat::Time);
        qryClassif->open();
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível filtrar os tempos:\n") + e.message(), kTitulo);
    }
}
