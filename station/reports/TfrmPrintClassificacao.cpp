/*
 * Builds the dialog that prints the classification by time: one category from the grid or all of
 * them, under a chosen classification entry, to PDF files, the preview or the printer. The entry
 * list is rebuilt from the current event on every window activation. The print button reads
 * evento() afresh and loads the results of the chosen categories in one call. It then picks a
 * single output: PDF first, then the preview for a single category, else the printer.
 */
#include "TfrmPrintClassificacao.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "Render.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Imprimir Resultados");

// Makes a text-only button owned by the bar and adds it there; the minimum width keeps short
// captions such as "Sair" from shrinking the button.
QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(80);
    bar->addWidget(b);
    return b;
}
}  // namespace

// Builds the toolbar, the options box and the category grid from top to bottom, wires the
// controls, then fills the entry list once before the window is first activated.
TfrmPrintClassificacao::TfrmPrintClassificacao(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrintClassificacao"));
    setWindowTitle(kTitulo);
    resize(560, 520);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    ToolButton1 = toolButton(bar, "ToolButton1", QStringLiteral("Imprimir"));
    ToolButton7 = toolButton(bar, "ToolButton7", QStringLiteral("Sair"));
    layout->addWidget(bar);

    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *form = new QFormLayout(opcoes);
    ckTodas = new QCheckBox(opcoes);
    ckTodas->setObjectName(QStringLiteral("ckTodas"));
    form->addRow(QStringLiteral("Imprimir Todas Categorias:"), ckTodas);
    // A spin box takes only whole numbers, so the copies can never be a
    // text the printer cannot use.
    edtCopias = new QSpinBox(opcoes);
    edtCopias->setObjectName(QStringLiteral("edtCopias"));
    edtCopias->setRange(1, 99);
    edtCopias->setValue(1);
    form->addRow(QStringLiteral("Cópias: "), edtCopias);
    cbClassif = new QComboBox(opcoes);
    cbClassif->setObjectName(QStringLiteral("cbClassif"));
    cbClassif->setMinimumContentsLength(32);
    form->addRow(QStringLiteral("Classificar por:"), cbClassif);
    ckPreVisualizar = new QCheckBox(opcoes);
    ckPreVisualizar->setObjectName(QStringLiteral("ckPreVisualizar"));
    ckPreVisualizar->setChecked(true);
    form->addRow(QStringLiteral("Pre-Visualizar:"), ckPreVisualizar);
    ckPDF = new QCheckBox(opcoes);
    ckPDF->setObjectName(QStringLiteral("ckPDF"));
    form->addRow(QStringLiteral("Gerar Arquivo PDF:"), ckPDF);
    layout->addWidget(opcoes);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The grid shows the data module's category query itself; when one category is printed,
    // ToolButton1Click reads that query's current row.
    auto *model = new QueryTableModel(dm->qryCategoria,
                                      {{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 80},
                                       {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 360}},
                                      this);
    model->bindView(DBGrid1);
    layout->addWidget(DBGrid1, 1);

    // All categories are never previewed.
    connect(ckTodas, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ckPreVisualizar->setChecked(false);
    });
    // The reverse of the rule above: with both handlers in place, at most one of the two boxes is
    // checked after any toggle, and the unchecking itself changes nothing further.
    connect(ckPreVisualizar, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ckTodas->setChecked(false);
    });
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmPrintClassificacao::ToolButton1Click);
    connect(ToolButton7, &QToolButton::clicked, this, &QDialog::reject);
    FormActivate();
}

bool TfrmPrintClassificacao::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// Reads the current rows of the championship, event and configuration queries. LARG_LANCADA counts
// as set only when it is exactly "S". A null COMPRIMENTO_PISTA or an empty S_50M or S_100M is not
// copied, so those members keep what classif::Evento starts them with.
classif::Evento TfrmPrintClassificacao::evento() const
{
    classif::Evento ev;
    ev.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    ev.lancada = m_dm->qryCampeonato->text(QStringLiteral("LARG_LANCADA")) == QLatin1String("S");
    ev.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    ev.local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
    ev.data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
    const QVariant l = m_dm->qryEvento->field(QStringLiteral("COMPRIMENTO_PISTA"));
    if (!l.isNull())
        ev.comprimento = l.toInt();
    const QString s50 = m_dm->qryConfiguracao->text(QStringLiteral("S_50M"));
    const QString s100 = m_dm->qryConfiguracao->text(QStringLiteral("S_100M"));
    if (!s50.isEmpty())
        ev.s50m = s50;
    if (!s100.isEmpty())
        ev.s100m = s100;
    return ev;
}

// The list follows the event's track length and the timing points of the
// configuration, and starts again on its first entry every time.
void TfrmPrintClassificacao::FormActivate()
{
    const classif::Evento ev = evento();
    cbClassif->clear();
    for (const classif::Entrada &e : classif::entradas(ev.comprimento, ev.s50m, ev.s100m))
        cbClassif->addItem(e.texto);
    cbClassif->setCurrentIndex(0);
}

// Checks there is something to print, gathers the categories, loads all their results in one call,
// then sends them to a single output and returns.
void TfrmPrintClassificacao::ToolButton1Click()
{
    NamedQuery *cat = m_dm->qryCategoria;
    const bool todas = ckTodas->isChecked();
    // With "all" ticked, a non-empty category query is enough; for one category the query must
    // also have a current row, since -1 would otherwise be read as a row.
    if (cat->isEmpty() || (!todas && cat->currentIndex() < 0)) {
        dlg::warn(this, QStringLiteral("Não há categoria neste campeonato para imprimir."), kTitulo);
        return;
    }
    const classif::Evento ev = evento();
    // An empty or unselected list gives -1, which becomes entry 0; itemText of an index with no
    // item is an empty string, which is then what classif::titulo gets.
    const int entrada = std::max(0, cbClassif->currentIndex());
    const QString titulo = classif::titulo(entrada, cbClassif->itemText(entrada));

    QList<classif::Categoria> cats;
    auto categoria = [cat](int row) {
        classif::Categoria c;
        c.codigo = cat->value(row, QStringLiteral("CODIGO")).toInt();
        c.sigla = cat->value(row, QStringLiteral("SIGLA")).toString();
        c.categoria = cat->value(row, QStringLiteral("CATEGORIA")).toString();
        return c;
    };
    if (todas)
        for (int row = 0; row < cat->recordCount(); ++row)
            cats.append(categoria(row));
    else
        cats.append(categoria(cat->currentIndex()));

    // A read failure shows the database message and stops before any output, so nothing partial is
    // printed or written.
    try {
        classif::carrega(m_dm->database(), m_dm->codEvento(), entrada, ev, cats);
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler os resultados do evento:\n") + e.message(), kTitulo);
        return;
    }

    if (ckPDF->isChecked()) {
        if (todas)
            imprimePdfTodas(ev, titulo, cats);
        else
            imprimePdfUma(ev, titulo, cats.first());
        return;
    }
    // The preview only serves a single category; a category with no vehicles gets a notice
    // instead. After the preview the entry list is rebuilt, which also puts the entry back on the
    // first one.
    if (ckPreVisualizar->isChecked() && !todas) {
        const classif::Categoria &c = cats.first();
        if (c.veiculos.isEmpty()) {
            dlg::info(this, QStringLiteral("A categoria %1 não tem tempos válidos neste evento.").arg(c.legenda()),
                      kTitulo);
            return;
        }
        saida.visualiza(classif::documento(ev, titulo, c), this);
        FormActivate();
        return;
    }
    // One print job for every category that ranks: each keeps its own pages.
    rpt::Document doc;
    doc.title = titulo;
    for (const classif::Categoria &c : cats)
        doc.append(classif::documento(ev, titulo, c));
    // When no category added pages, nothing goes to the printer; the notice names the single
    // category or speaks of all of them.
    if (doc.pages.isEmpty()) {
        dlg::info(this,
                  todas ? QStringLiteral("Nenhuma categoria tem tempos válidos neste evento: nada foi impresso.")
                        : QStringLiteral("A categoria %1 não tem tempos válidos neste evento: nada foi impresso.")
                              .arg(cats.first().legenda()),
                  kTitulo);
        return;
    }
    QString erro;
    if (!saida.imprime(doc, edtCopias->value(), &erro))
        dlg::error(this, erro, kTitulo);
}

// Writes one category's PDF into the folder from reports::pastaArrancada, named from its sigla
// only. An empty category is refused before mkpath, so no folder is made for nothing; mkpath also
// succeeds when the folder already exists.
void TfrmPrintClassificacao::imprimePdfUma(const classif::Evento &ev, const QString &titulo,
                                           const classif::Categoria &c)
{
    const QString pasta = reports::pastaArrancada();
    if (c.veiculos.isEmpty()) {
        dlg::warn(this,
                  QStringLiteral("Nenhum arquivo foi gravado: a categoria %1 não tem tempos válidos neste evento.")
                      .arg(c.legenda()),
                  kTitulo);
        return;
    }
    QString erro;
    if (!QDir().mkpath(pasta)) {
        dlg::error(this, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)),
                   kTitulo);
        return;
    }
    if (!rpt::writePdf(classif::documento(ev, titulo, c), pasta + QLatin1Char('/') + reports::nomeArquivoPdf(c.sigla),
                       &erro)) {
        dlg::error(this, erro, kTitulo);
        return;
    }
    dlg::info(this, QStringLiteral("Relatorios salvos com Sucesso na pasta ") + QDir::toNativeSeparators(pasta),
              kTitulo);
}

// Writes a PDF for each category with vehicles into the event's dated folder. The same set of
// names goes to every nomeArquivoPdf call, so each name is chosen knowing the earlier ones. The
// first failure stops the loop, and files already written stay. Example: with A, B empty and C
// failing, A is written, B is skipped, and the message says C was not written, with 1 file before
// it.
void TfrmPrintClassificacao::imprimePdfTodas(const classif::Evento &ev, const QString &titulo,
                                             const QList<classif::Categoria> &cats)
{
    const QString pasta = reports::pastaPdfEvento(ev.data);
    QStringList gravados;
    QSet<QString> nomes;
    for (const classif::Categoria &c : cats) {
        if (c.veiculos.isEmpty())
            continue;
        QString erro;
        if (!QDir().mkpath(pasta)) {
            erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta));
        } else if (rpt::writePdf(classif::documento(ev, titulo, c),
                                 pasta + QLatin1Char('/') + reports::nomeArquivoPdf(c.sigla, c.codigo, &nomes),
                                 &erro)) {
            gravados << c.sigla;
            continue;
        }
        // What was written stays; the operator learns where it stopped.
        dlg::error(this,
                   QStringLiteral("%1\nA categoria %2 não foi gravada; %3 arquivo(s) gravado(s) antes dela.")
                       .arg(erro, c.legenda())
                       .arg(gravados.size()),
                   kTitulo);
        return;
    }
    // The list can only be empty here when every category was skipped, since a failure returns
    // above.
    if (gravados.isEmpty())
        dlg::warn(this, QStringLiteral("Nenhum arquivo foi gravado: nenhuma categoria tem tempos válidos neste evento."),
                  kTitulo);
    else
        dlg::info(this,
                  QStringLiteral("%1 arquivo(s) PDF salvo(s) na pasta %2").arg(gravados.size()).arg(
                      QDir::toNativeSeparators(pasta)),
                  kTitulo);
}
