/*
 * Builds the settings dialog in four tabs and ties its controls to two stores. The CONFIGURACAO
 * and organizer choices go through liga: each change writes its field into the open row at once,
 * FormActivate reloads every bound group from its row on each show and puts both rows in edit
 * mode, and done posts them. The controller choices instead become commands, sent through envia
 * into the console's queue, and are remembered in the panel's choices, which also seed the
 * controls when they are built. The scoreboard test uses a 250 ms timer to count across the four
 * display labels and sends each tick's texts.
 */
#include "TfrmCofiguracoes.h"

#include "AoVivo.h"
#include "BdIni.h"
#include "CommandQueue.h"
#include "ConsoleLook.h"
#include "ControllerCommands.h"
#include "ControllerProtocol.h"
#include "Dialogs.h"
#include "Discovery.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "RadioGroup.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCofiguracoes::TfrmCofiguracoes(TDM *dm, QWidget *parent, const ControllerPanel &painel)
    : QDialog(parent), m_dm(dm), m_painel(painel)
{
    setObjectName(QStringLiteral("frmCofiguracoes"));
    setWindowTitle(QStringLiteral("Configurações"));
    setFixedSize(760, 540);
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
    grade->addWidget(montaControlador(geral), 3, 0, 1, 2);
    m_tabs->addTab(geral, QStringLiteral("Configuração Geral"));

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
    auto *monitor = new QWidget(m_tabs);
    auto *monitorLayout = new QVBoxLayout(monitor);
    rgMonitor = new RadioGroup(QStringLiteral("rgMonitor"), QStringLiteral("Opções"),
                               {QStringLiteral("1"), QStringLiteral("2")}, {}, monitor);
    monitorLayout->addWidget(rgMonitor);
    // For live streams: kept in imagens.ini, read again at every save.
    auto *aoVivo = new QCheckBox(QStringLiteral("Gravar imgTempCcarro/ao_vivo.png a cada Salvar (transmissão ao vivo)"),
                                 monitor);
    aoVivo->setObjectName(QStringLiteral("cbImagemAoVivo"));
    // The checkbox starts from imagens.ini and writes each toggle back there at once, apart from
    // the rows that done posts.
    aoVivo->setChecked(images::aoVivoLigado());
    connect(aoVivo, &QCheckBox::toggled, this, [](bool on) { images::setAoVivoLigado(on); });
    monitorLayout->addWidget(aoVivo);
    monitorLayout->addStretch();
    m_tabs->addTab(monitor, QStringLiteral("Monitor TV"));

    m_tabs->addTab(montaPlacares(m_tabs), QStringLiteral("Placares"));

    // Bindings are made last, once every group exists. Each one records its field so FormActivate
    // can load it, and connects the group's change to a write into that field.
    liga(rgTicket, m_dm->qryConfiguracao, QStringLiteral("IMPRESSORA_TICKET"));
    liga(rgModo, m_dm->qryConfiguracao, QStringLiteral("PRINT_TICKET_AUTO"));
    liga(rgSensor50, m_dm->qryConfiguracao, QStringLiteral("S_50M"));
    liga(rgSensor100, m_dm->qryConfiguracao, QStringLiteral("S_100M"));
    liga(rgLadoPista, m_dm->qryConfiguracao, QStringLiteral("LADO_PISTA"));
    liga(rgMonitor, m_dm->qryOrganizador, QStringLiteral("OP_MONITOR"));
}

// Stops the scoreboard test so no tick runs while the dialog is being destroyed.
TfrmCofiguracoes::~TfrmCofiguracoes() { m_teste.stop(); }

QWidget *TfrmCofiguracoes::montaControlador(QWidget *parent)
{
    auto *caixa = new QWidget(parent);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);

    auto *lampadas = new QGroupBox(QStringLiteral(" Tempo Entre Lampadas "), caixa);
    lampadas->setObjectName(QStringLiteral("gbTmrLamp"));
    auto *lampLayout = new QHBoxLayout(lampadas);
    lampLayout->addWidget(new QLabel(QStringLiteral("Tempo:"), lampadas));
    cbTmrLamp = new QComboBox(lampadas);
    cbTmrLamp->setObjectName(QStringLiteral("cbTmrLamp"));
    cbTmrLamp->setEditable(true);
    cbTmrLamp->addItems({QStringLiteral("200"), QStringLiteral("350"), QStringLiteral("400"), QStringLiteral("450"),
                         QStringLiteral("500"), QStringLiteral("600"), QStringLiteral("700"), QStringLiteral("800")});
    // Without the panel's choices the box opens at 350 ms. Otherwise it opens at the interval last
    // confirmed, which is kept in the choices and not in the database.
    cbTmrLamp->setEditText(m_painel.choices ? m_painel.choices->lampada : QStringLiteral("350"));
    lampLayout->addWidget(cbTmrLamp);
    lampLayout->addWidget(new QLabel(QStringLiteral("ms"), lampadas));
    SpeedButton1 = new QPushButton(QStringLiteral("Confimar"), lampadas);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    lampLayout->addWidget(SpeedButton1);

    auto *arvore = new QWidget(caixa);
    auto *arvoreLayout = new QVBoxLayout(arvore);
    arvoreLayout->setContentsMargins(0, 0, 0, 0);
    rgModeTree = new RadioGroup(QStringLiteral("rgModeTree"), QStringLiteral(" MODO PINHERINHO "),
                                {QStringLiteral("PRO"), QStringLiteral("DRAG"), QStringLiteral("HANDICAP"),
                                 QStringLiteral("LISTA")},
                                {}, arvore, 2);
    // The tree mode opens at the item last confirmed, or at PRO (item 0) when there are no
    // choices.
    rgModeTree->setItemIndex(m_painel.choices ? m_painel.choices->modoTree : 0);
    Button3 = new QPushButton(QStringLiteral("Confimar"), arvore);
    Button3->setObjectName(QStringLiteral("Button3"));
    Label5 = new QLabel(QStringLiteral("Label5"), arvore);
    Label5->setObjectName(QStringLiteral("Label5"));
    auto *confirma = new QHBoxLayout;
    confirma->addWidget(Button3);
    confirma->addWidget(Label5, 1);
    arvoreLayout->addWidget(rgModeTree);
    arvoreLayout->addLayout(confirma);

    linha->addWidget(lampadas);
    linha->addWidget(arvore, 1);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmCofiguracoes::SpeedButton1Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmCofiguracoes::Button3Click);
    return caixa;
}

QWidget *TfrmCofiguracoes::montaPlacares(QWidget *parent)
{
    auto *pagina = new QWidget(parent);
    auto *grade = new QGridLayout(pagina);
    rgTotalPlacar = new RadioGroup(QStringLiteral("rgTotalPlacar"), QStringLiteral(" Tempo Total nos Placares "),
                                   {QStringLiteral("NAO"), QStringLiteral("SIM")}, {}, pagina);
    // The total choice starts at NAO here, and FormActivate sets it from the protocol each time
    // the window is shown.
    rgTotalPlacar->setItemIndex(0);
    rgBrilhoPlacar = new RadioGroup(QStringLiteral("rgBrilhoPlacar"), QStringLiteral(" Brilho Placares "),
                                    {QStringLiteral("100%"), QStringLiteral("30%"), QStringLiteral("10%")}, {}, pagina);
    // Brightness and times reopen at the items last sent, as kept in the choices, or at the first
    // item when there are no choices.
    rgBrilhoPlacar->setItemIndex(m_painel.choices ? m_painel.choices->brilho : 0);
    rgTempoPlacar = new RadioGroup(QStringLiteral("rgTempoPlacar"), QStringLiteral(" Mostrar Tempos "),
                                   {QStringLiteral("SIM"), QStringLiteral("NAO")}, {}, pagina);
    rgTempoPlacar->setItemIndex(m_painel.choices ? m_painel.choices->tempos : 0);
    grade->addWidget(rgTotalPlacar, 0, 0);
    grade->addWidget(rgBrilhoPlacar, 0, 1);
    grade->addWidget(rgTempoPlacar, 0, 2);

    // Builds one lane's display box and hands its time and speed labels back through the two
    // pointers, so the call itself sets the members. The object names come from the char
    // arguments.
    auto painel = [pagina](const QString &titulo, const char *x, const char *y, QLabel **tempo, QLabel **vel) {
        auto *g = new QGroupBox(titulo, pagina);
        auto *l = new QVBoxLayout(g);
        *tempo = new QLabel(QStringLiteral("00,000"), g);
        (*tempo)->setObjectName(QLatin1String(x));
        *vel = new QLabel(QStringLiteral("000"), g);
        (*vel)->setObjectName(QLatin1String(y));
        for (QLabel *e : {*tempo, *vel}) {
            e->setFont(look::digits(28));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setStyleSheet(QStringLiteral("color: #FF3030; background: black; padding: 4px;"));
            l->addWidget(e);
        }
        return g;
    };
    grade->addWidget(painel(QStringLiteral("Painel A (Esquerda)"), "lblPainelXA", "lblPainelYA", &lblPainelXA, &lblPainelYA),
                     1, 0);
    grade->addWidget(painel(QStringLiteral("Painel B (Direita)"), "lblPainelXB", "lblPainelYB", &lblPainelXB, &lblPainelYB),
                     1, 1);
    btnTestePainel = new QPushButton(QStringLiteral("Iniciar Testes"), pagina);
    btnTestePainel->setObjectName(QStringLiteral("btnTestePainel"));
    grade->addWidget(btnTestePainel, 1, 2);
    grade->setRowStretch(2, 1);

    // One tick every 250 ms, and the timer is started only from btnTestePainelClick.
    m_teste.setObjectName(QStringLiteral("tmrTestePainel"));
    m_teste.setInterval(250);
    connect(&m_teste, &QTimer::timeout, this, &TfrmCofiguracoes::tmrTestePainelTimer);
    connect(btnTestePainel, &QPushButton::clicked, this, &TfrmCofiguracoes::btnTestePainelClick);
    connect(rgTotalPlacar, &RadioGroup::itemChanged, this, &TfrmCofiguracoes::rgTotalPlacarClick);
    connect(rgBrilhoPlacar, &RadioGroup::itemChanged, this, &TfrmCofiguracoes::rgBrilhoPlacaraClick);
    connect(rgTempoPlacar, &RadioGroup::itemChanged, this, &TfrmCofiguracoes::rgTempoPlacarClick);
    return pagina;
}

// Commands go behind whatever the console has queued; with the port closed
// they are dropped there, as every command is.
void TfrmCofiguracoes::envia(const QString &texto)
{
    // Nothing is sent when there is no queue, as when the dialog is opened without a console, or
    // when the command is empty.
    if (m_painel.queue && !texto.isEmpty())
        m_painel.queue->enqueue(texto);
}

void TfrmCofiguracoes::SpeedButton1Click()
{
    const QString texto = cbTmrLamp->currentText().trimmed();
    bool ok = false;
    // The trimmed text must parse as a whole integer. For example, " 400 " gives 400, while
    // "350ms", "0" or "-5" bring up a warning, and nothing is sent or stored.
    const int ms = texto.toInt(&ok);
    if (!ok || ms <= 0) {
        dlg::warn(this,
                  QStringLiteral("O tempo entre lâmpadas \"%1\" não é válido: informe um número inteiro de "
                                 "milissegundos maior que zero (ex.: 350).")
                      .arg(texto),
                  QStringLiteral("Tempo Entre Lampadas"));
        return;
    }
    envia(cmd::tmrLamp(ms));
    // Only an accepted value is stored, as the plain number, so the next dialog opens showing it.
    if (m_painel.choices)
        m_painel.choices->lampada = QString::number(ms);
}

void TfrmCofiguracoes::Button3Click()
{
    const int item = rgModeTree->itemIndex();
    // When cmd::treeMode gives no text for the item, nothing is sent, Label5 keeps its text and
    // the stored mode is left unchanged.
    const QString comando = cmd::treeMode(item);
    if (comando.isEmpty())
        return;
    envia(comando);
    // Label5 reports only items 1 (DRAG) and 3 (LISTA); for the other items it keeps its last
    // text.
    if (item == 1)
        Label5->setText(QStringLiteral("ItemIndex=1"));
    else if (item == 3)
        Label5->setText(QStringLiteral("ItemIndex=3"));
    if (m_painel.choices)
        m_painel.choices->modoTree = item;
}

void TfrmCofiguracoes::mostraTotalPlacar(bool total)
{
    // Panel 3 is optional in the panel; without it, only the protocol's setting changes.
    if (m_painel.panel3)
        m_painel.panel3->setText(total ? QStringLiteral("Placar = TOTAL") : QStringLiteral("Placar = PISTA"));
}

void TfrmCofiguracoes::rgTotalPlacarClick()
{
    // Item 1 (SIM) is stored in the protocol as "S", and item 0 (NAO) as "N".
    const bool total = rgTotalPlacar->itemIndex() == 1;
    if (m_painel.protocol)
        m_painel.protocol->setTotalPlacar(total ? QStringLiteral("S") : QStringLiteral("N"));
    mostraTotalPlacar(total);
}

void TfrmCofiguracoes::rgBrilhoPlacaraClick()
{
    // The item index, 0, 1 or 2 (100%, 30%, 10%), goes to cmd::brilho unchanged.
    envia(cmd::brilho(rgBrilhoPlacar->itemIndex()));
    if (m_painel.choices)
        m_painel.choices->brilho = rgBrilhoPlacar->itemIndex();
}

void TfrmCofiguracoes::rgTempoPlacarClick()
{
    // Item 0 is SIM, so the command asks for times to be shown only when that item is chosen.
    envia(cmd::placar(rgTempoPlacar->itemIndex() == 0));
    if (m_painel.choices)
        m_painel.choices->tempos = rgTempoPlacar->itemIndex();
}

void TfrmCofiguracoes::btnTestePainelClick()
{
    // The caption holds the test's state. "Iniciar Testes" means stopped, so a click clears the
    // four labels and starts the timer; any other caption means running, so a click stops it.
    if (btnTestePainel->text() == QLatin1String("Iniciar Testes")) {
        btnTestePainel->setText(QStringLiteral("Testes em execução"));
        for (QLabel *l : {lblPainelXA, lblPainelYA, lblPainelXB, lblPainelYB})
            l->clear();
        // The counter is not reset here, so a restarted test continues from where it stopped.
        m_teste.start();
    } else {
        btnTestePainel->setText(QStringLiteral("Iniciar Testes"));
        m_teste.stop();
    }
}

void TfrmCofiguracoes::tmrTestePainelTimer()
{
    // The counter runs from 0 to 10000 on all four labels, one step per tick. The tick after 10000
    // shows "00000" for the times and 10001 for the speeds, then restarts the count at 1.
    if (m_contador <= 10000) {
        const QString n = QString::number(m_contador);
        for (QLabel *l : {lblPainelXA, lblPainelYA, lblPainelXB, lblPainelYB})
            l->setText(n);
        ++m_contador;
    } else {
        lblPainelXA->setText(QStringLiteral("00000"));
        lblPainelXB->setText(QStringLiteral("00000"));
        lblPainelYA->setText(QString::number(m_contador));
        lblPainelYB->setText(QString::number(m_contador));
        m_contador = 1;
    }
    // Each tick sends the labels' texts as they stand after the update above, as a time line and a
    // speed line for each lane.
    envia(cmd::timeLine(QLatin1Char('A'), lblPainelXA->text()));
    envia(cmd::speedLine(QLatin1Char('A'), lblPainelYA->text()));
    envia(cmd::timeLine(QLatin1Char('B'), lblPainelXA->text()));
    envia(cmd::speedLine(QLatin1Char('B'), lblPainelYB->text()));
}

// A choice writes its field at once; the rows are posted when the window closes.
void TfrmCofiguracoes::liga(RadioGroup *grupo, NamedQuery *query, const QString &campo)
{
    // The binding is kept so FormActivate can load the group from the same field.
    m_ligacoes.append({grupo, query, campo});
    connect(grupo, &RadioGroup::itemChanged, this, [grupo, query, campo] {
        // A change made while the query is closed or has no row is written nowhere, though the
        // group still shows it.
        if (query->isOpen() && query->recordCount() > 0)
            query->setField(campo, grupo->value());
    });
}

void TfrmCofiguracoes::showEvent(QShowEvent *event)
{
    // Runs after the base show, so every time the dialog appears its contents are reloaded from
    // the files and rows.
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmCofiguracoes::FormActivate()
{
    try {
        // The lines of bd.ini are shown one per line. A failed read leaves the memo empty and
        // reports the error instead of stopping the show.
        memoBdIni->setPlainText(bdini::load(bdini::defaultPath()).join(QLatin1Char('\n')));
    } catch (const VelardaError &e) {
        memoBdIni->clear();
        errorhook::report(e.message());
    }
    try {
        // On failure, the error's own message goes into the example field, where the operator sees
        // it.
        edtExemplo->setText(discovery::exampleDatabaseLine());
    } catch (const VelardaError &e) {
        edtExemplo->setText(e.message());
    }
    for (const Ligacao &l : std::as_const(m_ligacoes)) {
        // Signals are blocked while loading so that setting the group does not fire liga's handler
        // and write the same value back into the row.
        l.grupo->blockSignals(true);
        l.grupo->setValue(l.query->text(l.campo));
        l.grupo->blockSignals(false);
    }
    // Only an open query with a row is put into edit mode, matching the checks in liga's handler.
    for (NamedQuery *q : {m_dm->qryOrganizador, m_dm->qryConfiguracao})
        if (q->isOpen() && q->recordCount() > 0)
            q->edit();

    // Empty (never chosen) shows "NAO" and leaves panel 3 with the version.
    if (m_painel.protocol) {
        const QString total = m_painel.protocol->totalPlacar();
        // The blocker keeps this load from running rgTotalPlacarClick, which would send the value
        // straight back to the protocol.
        const QSignalBlocker quiet(rgTotalPlacar);
        rgTotalPlacar->setItemIndex(total == QLatin1String("S") ? 1 : 0);
        if (total == QLatin1String("S") || total == QLatin1String("N"))
            mostraTotalPlacar(total == QLatin1String("S"));
    }
}

void TfrmCofiguracoes::btnSalvarRedeClick()
{
    // Splitting "a\nb\n" gives a, b and an empty last item. Only that one trailing empty line is
    // dropped, so the file gets a and b.
    QStringList linhas = memoBdIni->toPlainText().split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    try {
        // A failed save shows the error and leaves the memo as typed.
        bdini::save(bdini::defaultPath(), linhas);
    } catch (const VelardaError &e) {
        dlg::error(this, e.message());
    }
}

void TfrmCofiguracoes::done(int result)
{
    // A failed post keeps the window open so the choice is not lost unseen.
    try {
        // The organizer row is posted first; if that post fails, the configuration row is not
        // posted either.
        m_dm->qryOrganizador->post();
        m_dm->qryConfiguracao->post();
    } catch (const VelardaError &e) {
        dlg::error(this, e.message());
        return;
    }
    // The test stops only once both posts succeed, since a failed post returns with the dialog
    // still open.
    m_teste.stop();
    QDialog::done(result);
}
