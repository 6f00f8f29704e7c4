/*
 * A dialog with the championship's categories and the chosen category's validly inscribed vehicles
 * in two read-only grids, which writes one JPEG card per listed vehicle. Moving in the category
 * query reloads the vehicle query, and every show reloads both. Button1Click draws each card from
 * the event, the category row, the vehicle row, the vehicle's photo and its best valid run. It
 * shows each card at half size, writes it, and reports the failures once at the end.
 */
#include "TfrmImgTempoCarros.h"

#include "BatchErrors.h"
#include "Dialogs.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "TDM.h"
#include "TimeDrawing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

using namespace images;

namespace {

const QString kTitulo = QStringLiteral("Imagem Tempo Veiculo");

// The model is parented to the dialog and bound to q, so the grid shows the query's current rows.
QTableView *grade(const char *nome, NamedQuery *q, const QList<GridColumn> &colunas, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid, so the buttons are reached from the keyboard.
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    (new QueryTableModel(q, colunas, parent))->bindView(g);
    return g;
}

}  // namespace

TfrmImgTempoCarros::TfrmImgTempoCarros(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmImgTempoCarros"));
    setWindowTitle(QStringLiteral("object qryCategoria: TZQuery"));
    resize(1100, 760);
    const QString conexao = QLatin1String(TDM::kConnection);
    // The camp, evento and categ parameters are set before each open in FormActivate and
    // qryCategoriaAfterScroll.
    qryCategoria = new NamedQuery(conexao,
                                  {QStringLiteral("select codigo, sigla, categoria from categoria"),
                                   QStringLiteral("where cod_campeonato = :camp"), QStringLiteral("order by sigla")},
                                  this);
    qryCategoria->setObjectName(QStringLiteral("qryCategoria"));
    qryVeiculos = new NamedQuery(
        conexao,
        {QStringLiteral("select v.codigo, v.placa, v.piloto, v.veiculo from inscricao i"),
         QStringLiteral("join veiculo v on v.codigo = i.cod_veiculo"),
         QStringLiteral("where i.cod_evento = :evento and i.cod_categoria = :categ and i.valido = 'S'"),
         QStringLiteral("order by v.placa")},
        this);
    qryVeiculos->setObjectName(QStringLiteral("qryVeiculos"));

    auto *layout = new QVBoxLayout(this);
    auto *grades = new QHBoxLayout;
    DBGrid1 = grade("DBGrid1", qryCategoria,
                    {{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 70},
                     {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 0}},
                    this);
    DBGrid2 = grade("DBGrid2", qryVeiculos,
                    {{QStringLiteral("PLACA"), QStringLiteral("PLACA"), 70},
                     {QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 220},
                     {QStringLiteral("VEICULO"), QStringLiteral("VEICULO"), 0}},
                    this);
    grades->addWidget(DBGrid1, 1);
    grades->addWidget(DBGrid2, 2);
    layout->addLayout(grades, 1);
    auto *botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Grava o cartão de cada veículo da lista"));
    botoes->addWidget(Button1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    botoes->addWidget(lblStatus, 1);
    layout->addLayout(botoes);
    imgCartao = new QLabel(this);
    imgCartao->setObjectName(QStringLiteral("imgCartao"));
    // Half size on screen; the file is full size.
    imgCartao->setFixedSize(kTamanhoCartao / 2);
    imgCartao->setScaledContents(true);
    layout->addWidget(imgCartao, 0, Qt::AlignHCenter);

    // Each move to another category row reloads the vehicle list for that category.
    connect(qryCategoria, &NamedQuery::afterScroll, this, &TfrmImgTempoCarros::qryCategoriaAfterScroll);
    connect(Button1, &QPushButton::clicked, this, &TfrmImgTempoCarros::Button1Click);
}

void TfrmImgTempoCarros::showEvent(QShowEvent *event)
{
    // Every show reloads the lists, so a championship or event changed since the last show is
    // picked up.
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmImgTempoCarros::FormActivate()
{
    // The query is closed, given the current championship and reopened.
    qryCategoria->close();
    qryCategoria->setParam(QStringLiteral("camp"), m_dm->codCampeonato());
    qryCategoria->open();
    // With no category there is no row to move to, so the slot is called here to reload the
    // vehicle list with category 0.
    if (qryCategoria->isEmpty())
        qryCategoriaAfterScroll();
}

void TfrmImgTempoCarros::qryCategoriaAfterScroll()
{
    qryVeiculos->close();
    qryVeiculos->setParam(QStringLiteral("evento"), m_dm->codEvento());
    // With no category row the parameter falls back to 0.
    qryVeiculos->setParam(QStringLiteral("categ"), qryCategoria->isEmpty() ? 0 : qryCategoria->integer(QStringLiteral("CODIGO")));
    qryVeiculos->open();
}

void TfrmImgTempoCarros::Button1Click()
{
    // Both lists need a row, since the category row's CODIGO, SIGLA and CATEGORIA are read below.
    if (qryCategoria->isEmpty() || qryVeiculos->isEmpty()) {
        dlg::warn(this, QStringLiteral("Não há veículo inscrito nesta categoria."), kTitulo);
        return;
    }
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(TDM::kConnection), false);
    const int camp = m_dm->codCampeonato();
    const int evento = m_dm->codEvento();
    const int categ = qryCategoria->integer(QStringLiteral("CODIGO"));
    // One Cartao is reused: the event and category fields are set once, and the vehicle fields and
    // times are set on each row.
    Cartao c;
    c.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    c.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    c.data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
    c.sigla = qryCategoria->text(QStringLiteral("SIGLA"));
    c.categoria = qryCategoria->text(QStringLiteral("CATEGORIA"));
    const QString pasta = pastaCartoes(camp, evento, c.sigla);
    const QImage fundo = fundoCartao();
    FalhasDoLote falhas;
    QString erro;
    int gravados = 0;
    // The folder is made before the loop; if that fails the batch stops and nothing is written.
    if (!criaPasta(pasta, &erro)) {
        dlg::error(this, erro, kTitulo);
        return;
    }
    // The button stays disabled while processEvents runs in the loop, so a click cannot start a
    // second batch.
    Button1->setEnabled(false);
    for (int row = 0; row < qryVeiculos->recordCount(); ++row) {
        const int veiculo = qryVeiculos->value(row, QStringLiteral("CODIGO")).toInt();
        c.piloto = qryVeiculos->value(row, QStringLiteral("PILOTO")).toString();
        c.placa = qryVeiculos->value(row, QStringLiteral("PLACA")).toString();
        c.veiculo = qryVeiculos->value(row, QStringLiteral("VEICULO")).toString();
        melhorCorrida(db, evento, categ, veiculo, &c);
        const QString foto = fotoVeiculo(camp, veiculo);
        // A missing photo file gives desenhaCartao a null QImage.
        m_imagem = desenhaCartao(c, QFileInfo::exists(foto) ? QImage(foto) : QImage(), fundo);
        imgCartao->setPixmap(QPixmap::fromImage(m_imagem));
        // Lets the half-size preview repaint between cards.
        QCoreApplication::processEvents();
        if (gravaImagem(m_imagem, pasta + nomeCartao(c.placa), "jpeg", kQualidadeJpeg, &erro))
            ++gravados;
        else
            falhas.anota(erro);
    }
    Button1->setEnabled(true);
    // gravados counts only the files written: 12 vehicles with 2 failures gives 10.
    lblStatus->setText(QStringLiteral("%1 cartão(ões) gravado(s) em %2").arg(gravados).arg(pasta));
    falhas.mostra(this, kTitulo);
    dlg::info(this, QStringLiteral("ok"));
}
