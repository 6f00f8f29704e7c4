#include "TfrmCofiguracoes.h"

#include "BdIni.h"
#include "Dialogs.h"
#include "Discovery.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "RadioGroup.h"
#include "TDM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCofiguracoes::TfrmCofiguracoes(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmCofiguracoes"));
    setWindowTitle(QStringLiteral("Configurações"));
    resize(720, 480);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_tabs);

    auto *geral = new QWidget(m_tabs);
    auto *grade = new QGridLayout(geral);
    rgTicket = new RadioGroup(QStringLiteral("rgTicket"), QStringLiteral(" Modelo do Ticket "),
                              {QStringLiteral("80MM"), QStringLiteral("57MM"), QStringLiteral("VEL 57MM")},
                              {QStringLiteral("8"), QStringLiteral("5"), QStringLiteral("V")}, geral);
    rgModo = new RadioGroup(QStringLiteral("rgModo"), QStringLiteral(" Modo  "),
                            {QStringLiteral("AUTOMATICO"), QStringLiteral("MANUAL")},
                            {QStringLiteral("A"), QStringLiteral("M")}, geral);
    rgSensor50 = new RadioGroup(QStringLiteral("rgSensor50"), QStringLiteral(" Sensor 50M "),
                                {QStringLiteral("50M"), QStringLiteral("100M"), QStringLiteral("201M")}, {}, geral);
    rgSensor100 = new RadioGroup(QStringLiteral("rgSensor100"), QStringLiteral(" Sensor 100M "),
                                 {QStringLiteral("100M"), QStringLiteral("201M"), QStringLiteral("402M")}, {}, geral);
    // The booth's side is stored as the lane nearest to it, hence the swap.
    rgLadoPista = new RadioGroup(QStringLiteral("rgLadoPista"),
                                 QStringLiteral(" Lado da pista onde esta a cronomometragem "),
                                 {QStringLiteral("ESQUERDA"), QStringLiteral("DIREITA")},
                                 {QStringLiteral("D"), QStringLiteral("E")}, geral);
    grade->addWidget(rgTicket, 0, 0);
    grade->addWidget(rgModo, 0, 1);
    grade->addWidget(rgSensor50, 1, 0);
    grade->addWidget(rgSensor100, 1, 1);
    grade->addWidget(rgLadoPista, 2, 0, 1, 2);
    m_tabs->addTab(geral, QStringLiteral("Geral"));

    auto *monitor = new QWidget(m_tabs);
    auto *monitorLayout = new QVBoxLayout(monitor);
    rgMonitor = new RadioGroup(QStringLiteral("rgMonitor"), QStringLiteral("Opções"),
                               {QStringLiteral("1"), QStringLiteral("2")}, {}, monitor);
    monitorLayout->addWidget(rgMonitor);
    monitorLayout->addStretch();
    m_tabs->addTab(monitor, QStringLiteral("Monitor TV"));

    auto *rede = new QWidget(m_tabs);
    auto *redeLayout = new QVBoxLayout(rede);
    auto *grupo = new QGroupBox(QStringLiteral(" Caminho Banco de Dados em REDE "), rede);
    auto *grupoLayout = new QVBoxLayout(grupo);
    grupoLayout->addWidget(new QLabel(QStringLiteral("Caminho do Banco de Dados:"), grupo));
    memoBdIni = new QPlainTextEdit(grupo);
    memoBdIni->setObjectName(QStringLiteral("memoBdIni"));
    grupoLayout->addWidget(memoBdIni);
    auto *salvar = new QPushButton(QStringLiteral("Salvar"), grupo);
    salvar->setObjectName(QStringLiteral("btnSalvarRede"));
    grupoLayout->addWidget(salvar);
    grupoLayout->addWidget(new QLabel(QStringLiteral("Exemplo que deve ficar no PC Cliente (Inscrições) :"), grupo));
    edtExemplo = new QLineEdit(grupo);
    edtExemplo->setObjectName(QStringLiteral("edtExemplo"));
    edtExemplo->setReadOnly(true);
    grupoLayout->addWidget(edtExemplo);
    redeLayout->addWidget(grupo);
    m_tabs->addTab(rede, QStringLiteral("Configurar Rede"));
    connect(salvar, &QPushButton::clicked, this, &TfrmCofiguracoes::btnSalvarRedeClick);

    liga(rgTicket, m_dm->qryConfiguracao, QStringLiteral("IMPRESSORA_TICKET"));
    liga(rgModo, m_dm->qryConfiguracao, QStringLiteral("PRINT_TICKET_AUTO"));
    liga(rgSensor50, m_dm->qryConfiguracao, QStringLiteral("S_50M"));
    liga(rgSensor100, m_dm->qryConfiguracao, QStringLiteral("S_100M"));
    liga(rgLadoPista, m_dm->qryConfiguracao, QStringLiteral("LADO_PISTA"));
    liga(rgMonitor, m_dm->qryOrganizador, QStringLiteral("OP_MONITOR"));
}

// A choice writes its field at once; the rows are posted when the window closes.
void TfrmCofiguracoes::liga(RadioGroup *grupo, NamedQuery *query, const QString &campo)
{
    m_ligacoes.append({grupo, query, campo});
    connect(grupo, &RadioGroup::itemChanged, this, [grupo, query, campo] {
        if (query->isOpen() && query->recordCount() > 0)
            query->setField(campo, grupo->value());
    });
}

void TfrmCofiguracoes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmCofiguracoes::FormActivate()
{
    try {
        memoBdIni->setPlainText(bdini::load(bdini::defaultPath()).join(QLatin1Char('\n')));
    } catch (const VelardaError &e) {
        memoBdIni->clear();
        errorhook::report(e.message());
    }
    try {
        edtExemplo->setText(discovery::exampleDatabaseLine());
    } catch (const VelardaError &e) {
        edtExemplo->setText(e.message());
    }
    for (const Ligacao &l : std::as_const(m_ligacoes)) {
        l.grupo->blockSignals(true);
        l.grupo->setValue(l.query->text(l.campo));
        l.grupo->blockSignals(false);
    }
    for (NamedQuery *q : {m_dm->qryOrganizador, m_dm->qryConfiguracao})
        if (q->isOpen() && q->recordCount() > 0)
            q->edit();
}

void TfrmCofiguracoes::btnSalvarRedeClick()
{
    QStringList linhas = memoBdIni->toPlainText().split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    try {
        bdini::save(bdini::defaultPath(), linhas);
    } catch (const VelardaError &e) {
        dlg::error(this, e.message());
    }
}

void TfrmCofiguracoes::done(int result)
{
    // A failed post keeps the window open so the choice is not lost unseen.
    try {
        m_dm->qryOrganizador->post();
        m_dm->qryConfiguracao->post();
    } catch (const VelardaError &e) {
        dlg::error(this, e.message());
        return;
    }
    QDialog::done(result);
}
