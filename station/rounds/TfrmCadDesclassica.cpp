/*
 * Builds the disqualification window for one car and carries out the race direction's decisions on
 * that car's stored runs. After the window first appears it asks for a car. abreVeiculo then reads
 * the car, its runs in the current event and its jeep sums together. Each action button works on
 * the current row of one list through a revisao function, inside a transaction that also re-reads
 * both lists before it commits. The reason typed in the motive box goes with the next decision and
 * is cleared after it, whether or not the decision applied.
 */
#include "TfrmCadDesclassica.h"

#include "Dialogs.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "Revisao.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TfrmBuscaCateg.h"
#include "TfrmBuscaPiloto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// None of these buttons becomes the dialog's default, so pressing Enter, for example in the reason
// box, does not trigger a decision.
QPushButton *botao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Wraps a query in a grid. The model takes the view as its parent, so it is deleted together with
// the view.
QTableView *grade(QWidget *parent, const char *nome, NamedQuery *q, const QList<GridColumn> &colunas)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QLatin1String(nome));
    auto *m = new QueryTableModel(q, colunas, v);
    m->bindView(v);
    return v;
}
}  // namespace

TfrmCadDesclassica::TfrmCadDesclassica(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmCadDesclassica"));
    setWindowTitle(QStringLiteral("Desclassificação"));
    resize(900, 620);
    const QString conexao = QLatin1String(TDM::kConnection);
    // qryVeiculo finds the car by its code alone. The two result queries below also need the
    // current event, which abreVeiculo sets.
    qryVeiculo = new NamedQuery(conexao,
                                {QStringLiteral("select codigo, placa, veiculo, piloto, cidade, detalhes_veiculo, "
                                                "equipe, email, celular, cod_campeonato, web"),
                                 QStringLiteral("from veiculo where codigo=:cod_veiculo")},
                                this);
    qryVeiculo->setObjectName(QStringLiteral("qryVeiculo"));
    // Runs are joined to their category so the grid can show its sigla. Ordering by date, time and
    // then code lists a car's runs in the order they were recorded, with the code breaking ties.
    qryResultPiloto = new NamedQuery(
        conexao,
        {QStringLiteral("select r.codigo, r.cod_evento, r.cod_veiculo, r.cod_categoria, r.lado_pista, r.vel_final,"),
         QStringLiteral("r.status, r.bateria, r.data, r.hora, r.reacao, r.tpista, r.tfinal, r.tpes, r.web, r.tbonus,"),
         QStringLiteral("r.tpenalizacao, c.sigla"),
         QStringLiteral("from resultados r join categoria c on c.codigo=r.cod_categoria"),
         QStringLiteral("where r.cod_evento=:cod_evento and r.cod_veiculo=:cod_veiculo"),
         // The shark-tank copy follows its run: the run is what is reviewed.
         QStringLiteral("and coalesce(r.sharktank, 'N') <> 'S'"),
         QStringLiteral("order by r.data, r.hora, r.codigo")},
        this);
    qryResultPiloto->setObjectName(QStringLiteral("qryResultPiloto"));
    qryResult_jeep = new NamedQuery(
        conexao,
        {QStringLiteral("select j.codigo, j.cod_evento, j.cod_veiculo, j.cod_categoria, j.bateria, j.ttotal,"),
         QStringLiteral("j.total_sec, c.sigla"),
         QStringLiteral("from result_jeep j join categoria c on c.codigo=j.cod_categoria"),
         QStringLiteral("where j.cod_evento=:cod_evento and j.cod_veiculo=:cod_veiculo"),
         QStringLiteral("order by c.sigla, j.bateria")},
        this);
    qryResult_jeep->setObjectName(QStringLiteral("qryResult_jeep"));
    // Reaction, track and final times are shown as times rather than raw numbers. The jeep's
    // TOTAL_SEC gets the same format below.
    for (const char *f : {"REACAO", "TPISTA", "TFINAL"})
        qryResultPiloto->setFieldFormat(QLatin1String(f), FieldFormat::Time);
    qryResultPiloto->setFieldFormat(QStringLiteral("DATA"), FieldFormat::Date);
    qryResult_jeep->setFieldFormat(QStringLiteral("TOTAL_SEC"), FieldFormat::Time);
    // qryResult_jeepAfterScroll runs whenever the jeep query emits afterScroll. It is also called
    // directly after each read in this file.
    connect(qryResult_jeep, &NamedQuery::afterScroll, this, &TfrmCadDesclassica::qryResult_jeepAfterScroll);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QGridLayout;
    m_veiculo = new QLabel(this);
    m_veiculo->setObjectName(QStringLiteral("lblVeiculo"));
    m_piloto = new QLabel(this);
    m_piloto->setObjectName(QStringLiteral("lblPiloto"));
    for (QLabel *l : {m_veiculo, m_piloto})
        l->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
    topo->addWidget(new QLabel(QStringLiteral("Veiculo:"), this), 0, 0);
    topo->addWidget(m_veiculo, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Piloto:"), this), 1, 0);
    topo->addWidget(m_piloto, 1, 1);
    topo->setColumnStretch(1, 1);
    QPushButton *selecionar = botao(this, "SpeedButton3", QStringLiteral("Selecionar Veiculo"));
    topo->addWidget(selecionar, 0, 2, 2, 1);
    layout->addLayout(topo);

    layout->addWidget(new QLabel(QStringLiteral("Resultados Individuais:"), this));
    // A stretch of 3 here against the jeep row's 1 gives the runs grid most of the window's
    // height.
    layout->addWidget(grade(this, "DBGrid1", qryResultPiloto,
                            {{QStringLiteral("DATA"), QStringLiteral("DATA"), 80},
                             {QStringLiteral("HORA"), QStringLiteral("HORA"), 70},
                             {QStringLiteral("BATERIA"), QStringLiteral("BATERIA"), 60},
                             {QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 60},
                             {QStringLiteral("LADO_PISTA"), QStringLiteral("LADO_PISTA"), 80},
                             {QStringLiteral("STATUS"), QStringLiteral("STATUS"), 80},
                             {QStringLiteral("REACAO"), QStringLiteral("REACAO"), 70},
                             {QStringLiteral("TPENALIZACAO"), QStringLiteral("TPENALIZACAO"), 90},
                             {QStringLiteral("TPISTA"), QStringLiteral("TPISTA"), 70},
                             {QStringLiteral("TFINAL"), QStringLiteral("TFINAL"), 70}}),
                      3);
    auto *acoes = new QHBoxLayout;
    // The public results site shows a corrected run with this reason.
    m_motivo = new QLineEdit(this);
    m_motivo->setObjectName(QStringLiteral("edtMotivo"));
    m_motivo->setMaxLength(250);
    m_motivo->setPlaceholderText(QStringLiteral("Motivo da decisão (opcional)"));
    acoes->addWidget(new QLabel(QStringLiteral("Motivo:"), this));
    acoes->addWidget(m_motivo, 1);
    QPushButton *valida = botao(this, "SpeedButton1", QStringLiteral("Valida Resultado"));
    QPushButton *desclass = botao(this, "SpeedButton2", QStringLiteral("Desclassificar Resultado"));
    QPushButton *transfere = botao(this, "SpeedButton4", QStringLiteral("Transferir Resultado"));
    acoes->addWidget(valida);
    acoes->addWidget(desclass);
    acoes->addWidget(transfere);
    layout->addLayout(acoes);

    auto *jeep = new QHBoxLayout;
    jeep->addWidget(grade(this, "DBGrid2", qryResult_jeep,
                          {{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 70},
                           {QStringLiteral("BATERIA"), QStringLiteral("BATERIA"), 70},
                           {QStringLiteral("TOTAL_SEC"), QStringLiteral("TOTAL_SEC"), 100}}),
                    1);
    auto *direita = new QVBoxLayout;
    m_minutos = new QLabel(this);
    m_minutos->setObjectName(QStringLiteral("lblMinutos"));
    m_minutos->setStyleSheet(QStringLiteral("font-size:22px; font-weight:bold;"));
    direita->addWidget(m_minutos);
    // This button works on the jeep sum grid beside it, not on the runs above.
    QPushButton *penal = botao(this, "dxButton4", QStringLiteral("Desclassificar  Resultado"));
    direita->addWidget(penal);
    direita->addStretch();
    jeep->addLayout(direita);
    layout->addLayout(jeep, 1);

    connect(selecionar, &QPushButton::clicked, this, &TfrmCadDesclassica::SpeedButton3Click);
    connect(valida, &QPushButton::clicked, this, &TfrmCadDesclassica::SpeedButton1Click);
    connect(desclass, &QPushButton::clicked, this, &TfrmCadDesclassica::SpeedButton2Click);
    connect(transfere, &QPushButton::clicked, this, &TfrmCadDesclassica::SpeedButton4Click);
    connect(penal, &QPushButton::clicked, this, &TfrmCadDesclassica::dxButton4Click);
}

// The car is asked for when the window first appears; asking again on every
// activation would bring the picker back each time the picker itself closes.
void TfrmCadDesclassica::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_primeiraVez) {
        m_primeiraVez = false;
        // The zero-delay timer lets the show finish, so the window is on screen before the modal
        // car picker opens over it.
        QTimer::singleShot(0, this, &TfrmCadDesclassica::FormActivate);
    }
}

void TfrmCadDesclassica::FormActivate() { SpeedButton3Click(); }

void TfrmCadDesclassica::SpeedButton3Click()
{
    // The picker returns 0 when nothing was chosen. In that case the current car and its lists
    // stay as they are.
    const int cod = TfrmBuscaPiloto::escolhe(m_dm, this);
    if (cod != 0)
        abreVeiculo(cod);
}

void TfrmCadDesclassica::abreVeiculo(int codVeiculo)
{
    // The car and both lists are read in one transaction, so all three come from the same state of
    // the database.
    store::Transacao tr(m_dm->database());
    qryVeiculo->close();
    qryVeiculo->setParam(QStringLiteral("cod_veiculo"), codVeiculo);
    qryVeiculo->open();
    // Each list is closed before its parameters change and reopened with the data module's current
    // event, so it holds only this car's entries in that event.
    for (NamedQuery *q : {qryResultPiloto, qryResult_jeep}) {
        q->close();
        q->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
        q->setParam(QStringLiteral("cod_veiculo"), codVeiculo);
        q->open();
    }
    tr.commit();
    m_veiculo->setText(qryVeiculo->text(QStringLiteral("PLACA")) + QLatin1Char(' ') +
                       qryVeiculo->text(QStringLiteral("VEICULO")));
    m_piloto->setText(qryVeiculo->text(QStringLiteral("PILOTO")));
    // Updates the minutes label for the newly opened jeep list, or clears it when the car has no
    // sums.
    qryResult_jeepAfterScroll();
}

int TfrmCadDesclassica::resultadoEscolhido() const
{
    // Returns 0 when there is no run to act on: the list is closed, empty or has no current row.
    // Every caller treats 0 as nothing to do.
    if (!qryResultPiloto->isOpen() || qryResultPiloto->isEmpty() || qryResultPiloto->currentIndex() < 0)
        return 0;
    return qryResultPiloto->integer(QStringLiteral("CODIGO"));
}

// Read again inside the change's own transaction: what the lists show is
// what was committed.
void TfrmCadDesclassica::releListas()
{
    qryResultPiloto->refresh();
    qryResult_jeep->refresh();
    qryResult_jeepAfterScroll();
}

void TfrmCadDesclassica::mudaStatus(const QString &status)
{
    // With no chosen run nothing happens, not even a message, and the typed reason is kept.
    const int cod = resultadoEscolhido();
    if (cod == 0)
        return;
    store::Transacao tr(m_dm->database());
    // A false return is reported as the run no longer existing. The lists are still re-read and
    // the transaction committed, so the grid drops that run.
    if (!revisao::mudaStatus(m_dm->database(), cod, status, m_motivo->text()))
        dlg::warn(this, QStringLiteral("Este resultado não existe mais; a lista foi atualizada."));
    // The reason is cleared whether or not the change applied, so it never carries over to the
    // next decision.
    m_motivo->clear();
    releListas();
    tr.commit();
}

// The two status buttons differ only in the status text passed to mudaStatus.
void TfrmCadDesclassica::SpeedButton1Click() { mudaStatus(QStringLiteral("Valido")); }

void TfrmCadDesclassica::SpeedButton2Click() { mudaStatus(QStringLiteral("Desclass")); }

void TfrmCadDesclassica::SpeedButton4Click()
{
    const int cod = resultadoEscolhido();
    if (cod == 0)
        return;
    // The category is picked before the transaction opens, so no transaction is held while the
    // operator chooses. Choosing none (0) leaves the run untouched.
    const int categoria = TfrmBuscaCateg::escolhe(m_dm, this);
    if (categoria == 0)
        return;
    store::Transacao tr(m_dm->database());
    // An empty return from transfere means nothing was moved, because the run or the target
    // category no longer exists.
    if (revisao::transfere(m_dm->database(), cod, categoria, m_motivo->text()).isEmpty())
        dlg::warn(this, QStringLiteral("O resultado ou a categoria não existe mais; nada foi alterado."));
    m_motivo->clear();
    releListas();
    tr.commit();
}

void TfrmCadDesclassica::dxButton4Click()
{
    // Works on the jeep grid's current row, independent of whichever run is chosen in the upper
    // grid.
    if (!qryResult_jeep->isOpen() || qryResult_jeep->isEmpty() || qryResult_jeep->currentIndex() < 0)
        return;
    const int cod = qryResult_jeep->integer(QStringLiteral("CODIGO"));
    store::Transacao tr(m_dm->database());
    const revisao::Penalidade p = revisao::desclassificaSoma(m_dm->database(), cod);
    // The lists are re-read and committed before any message, so the grid already shows the
    // outcome when the message box opens.
    releListas();
    tr.commit();
    // JaAplicada means the sum already carries its 30-minute penalty and is left as it is. Any
    // outcome other than these two shows no message.
    if (p == revisao::Penalidade::JaAplicada)
        dlg::info(this, QStringLiteral("Esta soma já está desclassificada (30 minutos somados); nada foi alterado."));
    else if (p == revisao::Penalidade::NaoExiste)
        dlg::warn(this, QStringLiteral("Esta soma não existe mais; a lista foi atualizada."));
}

void TfrmCadDesclassica::qryResult_jeepAfterScroll()
{
    // Without a current jeep row the label is emptied, so it never shows a sum from a previous
    // car.
    if (!qryResult_jeep->isOpen() || qryResult_jeep->isEmpty() || qryResult_jeep->currentIndex() < 0) {
        m_minutos->clear();
        return;
    }
    // minutosTexto turns the sum's TOTAL_SEC into the text shown in large type beside the grid.
    m_minutos->setText(revisao::minutosTexto(qryResult_jeep->number(QStringLiteral("TOTAL_SEC"))));
}
