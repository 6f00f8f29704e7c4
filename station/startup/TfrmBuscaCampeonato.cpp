#include "TfrmBuscaCampeonato.h"

#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmBuscaCampeonato::TfrmBuscaCampeonato(TDM *dm, QWidget *parent) : EscolhaObrigatoria(QStringLiteral("Campeonato não selecionado !!"), parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmBuscaCampeonato"));
    setWindowTitle(QStringLiteral("SELECIONE O CAMPEONATO"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(640, 420);

    qryLista = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryLista->setObjectName(QStringLiteral("qryLista"));

    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("SELECIONE O CAMPEONATO"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setPointSize(16);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);

    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    busca->addWidget(m_pesquisa);
    layout->addLayout(busca);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    m_model = new QueryTableModel(qryLista, {{QStringLiteral("CAMPEONATO"), QStringLiteral("Campeonato"), 440},
                                             {QStringLiteral("JEEP"), QStringLiteral("Jeep"), 60}},
                                  this);
    m_model->bindView(m_grid);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    confirmar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    connect(confirmar, &QPushButton::clicked, this, &TfrmBuscaCampeonato::btnConfirmarClick);
    connect(cancelar, &QPushButton::clicked, this, &EscolhaObrigatoria::btnCancelarClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmBuscaCampeonato::btnConfirmarClick);
    m_pesquisa->installEventFilter(this);
}

// One line per event of each championship, newest event first: the office
// finds this season's championship at the top.
void TfrmBuscaCampeonato::abreLista(const QString &filtro)
{
    qryLista->close();
    qryLista->setSql({"select campeonato.codigo, campeonato.campeonato, campeonato.detalhes, campeonato.web,",
                      " campeonato.bonus, campeonato.tempo_minimo, campeonato.jeep, campeonato.patrocinador, "
                      "campeonato.logotipo, campeonato.larg_lancada, campeonato.vel_max_lancado, evento.data",
                      "from evento", "   inner join campeonato on (evento.cod_campeonato = campeonato.codigo)",
                      "where upper(campeonato) like :filtro", "order by evento.data desc"});
    qryLista->setParam(QStringLiteral("filtro"), QLatin1Char('%') + filtro.toUpper() + QLatin1Char('%'));
    qryLista->open();
}

void TfrmBuscaCampeonato::showEvent(QShowEvent *event)
{
    EscolhaObrigatoria::showEvent(event);
    abreLista(QString());
    m_pesquisa->setFocus();
}

void TfrmBuscaCampeonato::edtPesquisaKeyUp() { abreLista(m_pesquisa->text()); }

bool TfrmBuscaCampeonato::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pesquisa && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            edtPesquisaKeyUp();
    } else if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnConfirmarClick();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            QCoreApplication::sendEvent(m_grid, event);
            return true;
        }
    }
    return EscolhaObrigatoria::eventFilter(watched, event);
}

void TfrmBuscaCampeonato::btnConfirmarClick()
{
    if (qryLista->isOpen() && !qryLista->isEmpty()) {
        escolheu = true;
        m_dm->qryCampeonato->close();
        m_dm->qryCampeonato->setParam(QStringLiteral("codigo"), qryLista->field(QStringLiteral("CODIGO")));
        m_dm->qryCampeonato->open();
    }
    close();
}

