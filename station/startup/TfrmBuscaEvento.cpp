#include "TfrmBuscaEvento.h"

#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "TDM.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmBuscaEvento::TfrmBuscaEvento(TDM *dm, QWidget *parent)
    : EscolhaObrigatoria(QStringLiteral("Evento não selecionado !!"), parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmBuscaEvento"));
    setWindowTitle(QStringLiteral("SELECIONE O EVENTO"));
    resize(640, 420);

    qryLista = new NamedQuery(QLatin1String(TDM::kConnection), this);
    qryLista->setObjectName(QStringLiteral("qryLista"));
    qryLista->setFieldFormat(QStringLiteral("DATA"), FieldFormat::Date);

    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("SELECIONE O EVENTO"), this);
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
    auto *pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    pesquisar->setAutoDefault(false);
    busca->addWidget(pesquisar);
    layout->addLayout(busca);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    m_model = new QueryTableModel(qryLista, {{QStringLiteral("EVENTO"), QStringLiteral("Evento"), 440},
                                             {QStringLiteral("DATA"), QStringLiteral("Data"), 100}},
                                  this);
    m_model->bindView(m_grid);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    m_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    cancelar->setAutoDefault(false);
    botoes->addWidget(m_confirmar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    // The register's texts are upper case: so is what the operator types here.
    connect(m_pesquisa, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = m_pesquisa->cursorPosition();
        m_pesquisa->setText(text.toUpper());
        m_pesquisa->setCursorPosition(cursor);
    });
    connect(pesquisar, &QPushButton::clicked, this, &TfrmBuscaEvento::btnPesquisarClick);
    connect(m_confirmar, &QPushButton::clicked, this, &TfrmBuscaEvento::btnConfirmarClick);
    connect(cancelar, &QPushButton::clicked, this, &EscolhaObrigatoria::btnCancelarClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmBuscaEvento::btnConfirmarClick);
    m_pesquisa->installEventFilter(this);
}

void TfrmBuscaEvento::btnPesquisarClick()
{
    qryLista->close();
    qryLista->setSql({"select * from evento", "where upper(evento) like :filtro", "and cod_campeonato = :cod_campeonato",
                      "order by data DESC"});
    qryLista->setParam(QStringLiteral("filtro"), QLatin1Char('%') + m_pesquisa->text().toUpper() + QLatin1Char('%'));
    qryLista->setParam(QStringLiteral("cod_campeonato"), m_dm->codCampeonato());
    qryLista->open();
    m_confirmar->setFocus();
}

void TfrmBuscaEvento::showEvent(QShowEvent *event)
{
    EscolhaObrigatoria::showEvent(event);
    btnPesquisarClick();
}

bool TfrmBuscaEvento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnPesquisarClick();
            return true;
        }
    }
    return EscolhaObrigatoria::eventFilter(watched, event);
}

void TfrmBuscaEvento::btnConfirmarClick()
{
    if (qryLista->isOpen() && !qryLista->isEmpty()) {
        escolheu = true;
        m_dm->qryEvento->close();
        m_dm->qryEvento->setParam(QStringLiteral("codigo"), qryLista->field(QStringLiteral("CODIGO")));
        m_dm->qryEvento->open();
    }
    close();
}
