/*
 * Builds the race console window and connects it to the controller link, the message hub, network
 * discovery and the lane, recording and scoreboard classes. The constructor lays out the widgets
 * first: the status bar, the top strip, lane A, the live strip, lane B, the hidden penalty panel
 * and the hidden diagnostic panel. It then makes the connections, because the wiring steps look up
 * those widgets and depend on objects made by earlier steps. Toolbar buttons call the
 * std::function hooks, so a hook left unset does nothing. Each activation or programmatic show
 * re-reads the championship flags, applies the track side and opens the hub. Saving builds a
 * SaveRequest for RunRecorder, and its outcome drives the display, positions, sums and tickets.
 */
#include "TfrmPrincipal.h"

#include "Clock.h"
#include "ConsoleKeys.h"
#include "ConsoleLook.h"
#include "ConsoleMenu.h"
#include "ConsoleToolbar.h"
#include "Dialogs.h"
#include "Discovery.h"
#include "AcessoIni.h"
#include "AvisoRede.h"
#include "DiscoveryRole.h"
#include "DiscoveryServer.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "HubMessages.h"
#include "JournalBinding.h"
#include "Lamp.h"
#include "LaneBinding.h"
#include "LaneEntry.h"
#include "LanePanel.h"
#include "LiveStrip.h"
#include "NamedQuery.h"
#include "PenaltyPanel.h"
#include "ProgramFolder.h"
#include "RadioGroup.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "Scoreboards.h"
#include "SerialPortPanel.h"
#include "StartSequence.h"
#include "TDM.h"
#include "TfrmBuscaCateg.h"
#include "TfrmCofiguracoes.h"
#include "TfrmSobre.h"
#include "TicketPrinting.h"
#include "TreeAnimation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPrincipal::TfrmPrincipal(TDM *dm, const QString &serverFound, QWidget *parent, quint16 discoveryPort,
                             quint16 hubPort)
    : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("KIV Zezavazazevod"));
    resize(1280, 800);

    // The four status panels must exist before the wiring below, because ligaControlador writes to
    // them and Scoreboards receives panels 0 and 3.
    montaStatusBar();
    m_bar = new ConsoleToolbar(this);
    m_menu = new ConsoleMenu(this);
    auto *config = menuBar()->addAction(QStringLiteral("Configurações"));
    config->setObjectName(QStringLiteral("Configuraes1"));
    connect(config, &QAction::triggered, this, &TfrmPrincipal::Configuraes1Click);
    auto *sobre = menuBar()->addAction(QStringLiteral("Sobre"));
    sobre->setObjectName(QStringLiteral("Sobre1"));
    connect(sobre, &QAction::triggered, this, &TfrmPrincipal::Sobre1Click);

    auto *pnlArrancada = new QWidget(this);
    pnlArrancada->setObjectName(QStringLiteral("pnlArrancada"));
    auto *layout = new QVBoxLayout(pnlArrancada);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates lblRede, btnRede, the serial panel and both radio groups, which the discovery and
    // controller connections further down use.
    montaPainelSuperior(layout, pnlArrancada);
    m_laneA = new LanePanel(QLatin1Char('A'), pnlArrancada);
    m_laneB = new LanePanel(QLatin1Char('B'), pnlArrancada);
    m_strip = new LiveStrip(pnlArrancada);
    // Kept as a member so ladopista can reorder the two lanes later; the strip gets stretch 1 and
    // takes the height the lanes leave.
    m_pistas = new QVBoxLayout;
    m_pistas->setSpacing(0);
    m_pistas->addWidget(m_laneA);
    m_pistas->addWidget(m_strip, 1);
    m_pistas->addWidget(m_laneB);
    layout->addLayout(m_pistas, 1);
    // Stays hidden until FormActivate finds a jeep championship.
    Panel2 = new PenaltyPanel(pnlArrancada);
    Panel2->hide();
    layout->addWidget(Panel2);
    montaDiagnostico(layout, pnlArrancada);
    setCentralWidget(pnlArrancada);

    // FormCreate, in the design's order.
    errorhook::install([this](const QString &message) { ManipulaExcecoes(message); });
    // Must be set before startUp and the log folder below, since both use the program folder.
    pastaPrograma = programFolder();

    m_rede = new discovery::DiscoveryRole(this, discoveryPort);
    connect(m_rede, &discovery::DiscoveryRole::captionChanged, lblRede, &QLabel::setText);
    connect(m_rede, &discovery::DiscoveryRole::networkButtonEnabledChanged, btnRede, &QPushButton::setEnabled);
    connect(m_rede, &discovery::DiscoveryRole::logLine, Memo1, &QPlainTextEdit::appendPlainText);
    const QString descoberta = QStringLiteral("descoberta"), hub = QStringLiteral("hub");
    // Each outage is tagged with its source name; any discovery log line counts as discovery
    // coming back, and the hub's opened signal counts as the hub coming back.
    auto *aviso = new AvisoRede(statusBar(), [this](const QString &m) { logCorrida(m); });
    connect(m_rede, &discovery::DiscoveryRole::serverError, aviso, [=](const QString &m) { aviso->fora(descoberta, m); });
    connect(m_rede, &discovery::DiscoveryRole::logLine, aviso, [=] { aviso->voltou(descoberta); });
    connect(&m_hub, &HubLink::errorOccurred, aviso, [=](const QString &m) { aviso->fora(hub, m); });
    connect(&m_hub, &HubLink::opened, aviso, [=] { aviso->voltou(hub); });
    connect(btnRede, &QPushButton::clicked, m_rede, &discovery::DiscoveryRole::btnRedeClick);
    // The lambda is evaluated on each request, so the server reports the event that is current at
    // that moment, not the one at construction.
    m_rede->server()->setEventSource([this] { return m_dm->codEvento(); });
    // The second argument is true only when serverFound is exactly "S"; the third is the negation
    // of store::computadorCliente for the program folder.
    m_rede->startUp(this, serverFound == QLatin1String("S"), !store::computadorCliente(pastaPrograma));

    // Runs before ligaPistas and the JournalBinding, because those use the StartSequence, tree and
    // strip created here.
    ligaControlador();
    const QString hoje = fmt::soDigitos(clock_source::now().date().toString(QStringLiteral("yyyy/MM/dd")));
    // Creates the dated folder under "log/", named with today's date in yyyy/MM/dd form passed
    // through fmt::soDigitos; mkpath also creates any missing parents.
    QDir().mkpath(pastaPrograma + QStringLiteral("log/") + hoje);
    // Starts from a default ConsoleShared, with both lanes' minimum time zeroed.
    shared = ConsoleShared();
    m_laneA->state.tempoMin = 0;
    m_laneB->state.tempoMin = 0;

    ligaHub(hubPort);
    ligaPistas();
    m_diario = new JournalBinding(&m_link, m_sequencia, m_recorder, [this] { return m_dm->codEvento(); }, this);
    // Needs m_tree, created in ligaControlador, and the status panels from montaStatusBar.
    m_placares = new Scoreboards(&m_link, m_dm, m_bar, m_tree, m_panels[0], m_panels[3], this);
    onMiniPlacar = [this] { m_placares->btnMiniPlacarClick(); };
    // Fills the labels once now, then again on every scroll of the championship or event query, so
    // the hub greeting follows the selected record.
    atualizaRotulos();
    connect(m_dm->qryCampeonato, &NamedQuery::afterScroll, this, &TfrmPrincipal::atualizaRotulos);
    connect(m_dm->qryEvento, &NamedQuery::afterScroll, this, &TfrmPrincipal::atualizaRotulos);

    connect(m_bar->btnSalvar, &QToolButton::clicked, this, &TfrmPrincipal::btnSalvarClick);
    connect(m_bar->btnTicket, &QToolButton::clicked, this, &TfrmPrincipal::btnTicketClick);
    connect(m_bar->btnMiniPlacar, &QToolButton::clicked, this, &TfrmPrincipal::btnMiniPlacarClick);
    connect(m_bar->btnExportWeb, &QToolButton::clicked, this, &TfrmPrincipal::btnExportWebClick);
    connect(m_bar->btnTrocaPista, &QToolButton::clicked, this, &TfrmPrincipal::btnTrocaPistaClick);
    connect(m_laneA->btnSelCat, &QToolButton::clicked, this, &TfrmPrincipal::btnSelCatAClick);
    connect(m_laneB->btnSelCat, &QToolButton::clicked, this, &TfrmPrincipal::btnSelCatBClick);
    // Double-clicks on the lane captions open and close the diagnostic panel through eventFilter.
    m_laneA->caption->installEventFilter(this);
    m_laneB->caption->installEventFilter(this);
    // Must exist before the application-wide filter is installed, because eventFilter calls m_keys
    // on every key press.
    m_keys = new ConsoleKeys(this);
    // Key preview: the console sees the function keys before any control.
    qApp->installEventFilter(this);
}

TfrmPrincipal::~TfrmPrincipal()
{
    // Removed first so no key or click reaches eventFilter while the members are being destroyed.
    qApp->removeEventFilter(this);
    delete m_diario;  // its last marker goes through the link, which dies first
    // Clears the hook so errors raised after this window is gone no longer call ManipulaExcecoes
    // on it.
    errorhook::install(nullptr);
}

void TfrmPrincipal::montaStatusBar()
{
    // Minimum widths in pixels; only the last panel gets stretch 1 and absorbs the spare width.
    static const int larguras[4] = {500, 500, 200, 50};
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        m_panels[i]->setMinimumWidth(larguras[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    m_panels[1]->setText(QStringLiteral("Velarda Cronometragem - suporte: (11) 4000-3636"));
    m_panels[2]->setText(QStringLiteral("Versão: 3.6.2 - 30/08/2021"));
    setStatusBar(bar);
}

void TfrmPrincipal::montaPainelSuperior(QVBoxLayout *layout, QWidget *parent)
{
    auto *topo = new QWidget(parent);
    topo->setObjectName(QStringLiteral("pnlTopo"));
    auto *linha = new QHBoxLayout(topo);
    linha->setContentsMargins(8, 2, 8, 2);
    // Makes a label inside topo with the given object name and a look::text font of the given
    // pixel size.
    auto rotulo = [topo](const char *name, int px) {
        auto *l = new QLabel(topo);
        l->setObjectName(QLatin1String(name));
        l->setFont(look::text(px));
        return l;
    };
    auto *nomes = new QVBoxLayout;
    nomes->setSpacing(0);
    lblCampeonato = rotulo("lblCampeonato", 16);
    auto *eventoLocal = new QHBoxLayout;
    lblEvento = rotulo("lblEvento", 13);
    lblLocal = rotulo("lblLocal", 13);
    eventoLocal->addWidget(lblEvento);
    eventoLocal->addWidget(lblLocal);
    // Long championship names give way to the controls beside them.
    for (QLabel *l : {lblCampeonato, lblEvento, lblLocal})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nomes->addWidget(lblCampeonato);
    nomes->addLayout(eventoLocal);
    linha->addLayout(nomes, 1);

    // Uses the link's serial port and command queue; ligaControlador connects its connected
    // signal, so it must be built first.
    m_serial = new SerialPortPanel(&m_link.serial(), &m_link.queue(), topo);
    linha->addWidget(m_serial);

    auto *modo = new QLabel(QStringLiteral("Tree Mode:"), topo);
    modo->setFont(look::text(13));
    lblTreeMode = rotulo("lblTreeMode", 16);
    // Shows "PRO" until the strip, which registers this label as a mirror in ligaControlador,
    // updates it.
    lblTreeMode->setText(QStringLiteral("PRO"));
    lblTreeMode->setMinimumWidth(100);
    linha->addWidget(modo);
    linha->addWidget(lblTreeMode);

    rgAutoStart = new RadioGroup(QStringLiteral("rgAutoStart"), QStringLiteral("AUTO-START"),
                                 {QStringLiteral("SIM"), QStringLiteral("NAO")}, {}, topo, 2);
    // Item 0 is "SIM" and item 1 is "NAO", so both groups start at "NAO".
    rgAutoStart->setItemIndex(1);
    rgCatAleat = new RadioGroup(QStringLiteral("rgCatAleat"), QStringLiteral(" CAT ALEATORIO "),
                                {QStringLiteral("SIM"), QStringLiteral("NAO")}, {}, topo, 2);
    rgCatAleat->setItemIndex(1);
    linha->addWidget(rgAutoStart);
    linha->addWidget(rgCatAleat);

    lblRede = new QLabel(QStringLiteral("...."), topo);
    lblRede->setObjectName(QStringLiteral("lblRede"));
    lblRede->setFont(look::text(12));
    btnRede = new QPushButton(QStringLiteral("Rede"), topo);
    btnRede->setObjectName(QStringLiteral("btnRede"));
    linha->addWidget(lblRede);
    linha->addWidget(btnRede);
    layout->addWidget(topo);
}

void TfrmPrincipal::montaDiagnostico(QVBoxLayout *layout, QWidget *parent)
{
    pnlDiagnostico = new QWidget(parent);
    pnlDiagnostico->setObjectName(QStringLiteral("pnlDiagnostico"));
    auto *linha = new QHBoxLayout(pnlDiagnostico);
    linha->setContentsMargins(4, 4, 4, 4);
    Memo1 = new QPlainTextEdit(pnlDiagnostico);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit(pnlDiagnostico);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    // Bounded like the run log itself: the older lines are in its files.
    Memo1->setMaximumBlockCount(RunLog::kMaxLines);
    Memo2->setMaximumBlockCount(RunLog::kMaxLines);
    auto *envio = new QVBoxLayout;
    // Button1Click sends whatever this field holds, unchanged, through the link.
    Edit1 = new QLineEdit(QStringLiteral("XA8888888"), pnlDiagnostico);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("Enviar"), pnlDiagnostico);
    Button1->setObjectName(QStringLiteral("Button1"));
    envio->addWidget(Edit1);
    envio->addWidget(Button1);
    envio->addStretch();
    linha->addWidget(Memo1, 1);
    linha->addWidget(Memo2, 1);
    linha->addLayout(envio);
    // The panel and its four children start hidden; a double-click on lane A's caption shows them
    // and one on lane B's hides them.
    pnlDiagnostico->setFixedHeight(160);
    for (QWidget *w : std::initializer_list<QWidget *>{Memo1, Memo2, Edit1, Button1})
        w->hide();
    pnlDiagnostico->hide();
    layout->addWidget(pnlDiagnostico);
    connect(Button1, &QPushButton::clicked, this, &TfrmPrincipal::Button1Click);
}

void TfrmPrincipal::ligaControlador()
{
    ControllerProtocol &p = m_link.protocol();
    m_strip->addMirror(lblTreeMode);
    // The strip and the tree animation both work from the protocol's single LiveDisplay.
    m_strip->attach(&p.display());
    m_tree = new TreeAnimation(&p.display(), this);
    // Shares the toolbar, both lane panels and `shared` with the console.
    m_sequencia = new StartSequence(&m_link, m_bar, m_laneA, m_laneB, &shared, this);
    // The side is read from the configuration on each call, so a change made in the settings
    // dialog takes effect without rewiring.
    m_sequencia->setLadoPista([this] { return configuracao("LADO_PISTA"); });

    // New runs become possible once the serial port connects.
    connect(m_serial, &SerialPortPanel::connected, m_bar->btnNova, [this] { m_bar->btnNova->setEnabled(true); });
    connect(&p, &ControllerProtocol::hubMessage, this, [](const QString &k, const QString &v) { hub::envia(k, v); });
    // A bare message is the key with "@" appended, for example "FIM" becomes "FIM@".
    connect(&p, &ControllerProtocol::hubBareMessage, this,
            [](const QString &k) { hub::enviaMensagem(k + QLatin1Char('@')); });
    connect(&p, &ControllerProtocol::diagnosticLine, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&p, &ControllerProtocol::diagnosticCleared, Memo1, &QPlainTextEdit::clear);
    connect(&p.runLog(), &RunLog::lineAdded, Memo2, &QPlainTextEdit::appendPlainText);
    connect(&p.runLog(), &RunLog::cleared, Memo2, &QPlainTextEdit::clear);
    connect(&p, &ControllerProtocol::statusPanelText, this, [this](int panel, const QString &text) {
        // Indexes outside 0..3 are ignored instead of indexing past m_panels.
        if (panel >= 0 && panel < 4)
            m_panels[panel]->setText(text);
    });
    // Already in the run log: the status bar only.
    connect(&p, &ControllerProtocol::errorOccurred, m_panels[0], &QLabel::setText);
    connect(&p, &ControllerProtocol::autoStartChanged, rgAutoStart, [this](int item) {
        // Blocks itemChanged, so a change reported by the controller does not run
        // StartSequence::rgAutoStartClick as if the operator had clicked.
        const QSignalBlocker quiet(rgAutoStart);
        rgAutoStart->setItemIndex(item);
    });
    connect(rgAutoStart, &RadioGroup::itemChanged, m_sequencia, &StartSequence::rgAutoStartClick);
    connect(&p, &ControllerProtocol::treeAnimationStart, m_tree, &TreeAnimation::start);
}

void TfrmPrincipal::ligaHub(quint16 hubPort)
{
    m_hub.setPort(hubPort);
    // The toolbar lamp is green while the hub reports its light on and red otherwise.
    connect(&m_hub, &HubLink::lightChanged, m_bar->spEnviaWhats,
            [this](bool green) { m_bar->spEnviaWhats->setColour(green ? QStringLiteral("green") : QStringLiteral("red")); });
    connect(&m_hub, &HubLink::logLine, Memo1, &QPlainTextEdit::appendPlainText);
    m_hub.watch().attachLabel(m_bar->lblWhatps);
}

QString TfrmPrincipal::configuracao(const char *field) const
{
    NamedQuery *q = m_dm->qryConfiguracao;
    // Returns an empty string when the query is missing or closed, so callers comparing against
    // "E", "D" or "A" take the unset branch.
    return q && q->isOpen() ? q->text(QLatin1String(field)) : QString();
}

void TfrmPrincipal::atualizaRotulos()
{
    const QString campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    const QString evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    const QString local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
    lblCampeonato->setText(campeonato);
    lblEvento->setText(evento);
    lblLocal->setText(local);
    // The hub greeting always carries the same three values the labels show.
    m_hub.setGreeting(campeonato, evento, local);
}

void TfrmPrincipal::logCorrida(const QString &texto) { m_link.protocol().runLog().add(texto); }

void TfrmPrincipal::ManipulaExcecoes(const QString &message)
{
    m_panels[0]->setText(message);
    // Uses addRaw rather than the add that logCorrida uses.
    m_link.protocol().runLog().addRaw(message);
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Reapplies the championship settings each time the window becomes active, so changes made in
    // other windows show on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Some desktops (a kiosk session, a remote display without a window manager)
// never make the window active: the hub must still open when it appears.
void TfrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore; only a show
    // requested by the program runs FormActivate here.
    if (!event->spontaneous())
        FormActivate();
}

void TfrmPrincipal::FormActivate()
{
    // Any exception from the queries or the hub is reported through ManipulaExcecoes instead of
    // leaving the event handler.
    try {
        NamedQuery *c = m_dm->qryCampeonato;
        const bool lancada = c->text(QStringLiteral("LARG_LANCADA")) == QLatin1String("S");
        m_strip->setRollingStart(lancada);
        // A rolling start also passes the championship's VEL_MAX_LANCADO to the protocol.
        m_link.protocol().setRollingStart(lancada, c->integer(QStringLiteral("VEL_MAX_LANCADO")));

        const bool jeep = c->text(QStringLiteral("JEEP")) == QLatin1String("S");
        m_strip->aplicaJeep(jeep);
        m_bar->btnTrocaPistaVisivel->setVisible(jeep);
        // Penalties and two-run sums belong to jeep championships: there a
        // false start cannot be saved without its penalty.
        Panel2->setVisible(jeep);
        m_menu->entry(QStringLiteral("temposJeep1"))->setVisible(jeep);
        // For a non-jeep championship the classification entry is enabled only when the menu has
        // an opener for it; jeep leaves its state as it was.
        if (!jeep)
            m_menu->entry(QStringLiteral("Classificao1"))->setEnabled(m_menu->hasOpener(QStringLiteral("Classificao1")));
        ladopista();
        m_hub.open();
        // The local address replaces any earlier error text in panel 0.
        m_panels[0]->setText(discovery::localAddress());
    } catch (...) {
        ManipulaExcecoes(errorhook::describeCurrentException());
    }
}

void TfrmPrincipal::ladopista()
{
    const QString lado = configuracao("LADO_PISTA");
    // The strip always gets the side and the S_50M and S_100M settings; only "E" or "D" go on to
    // reorder the lanes.
    m_strip->ladopista(lado, configuracao("S_50M"), configuracao("S_100M"));
    if (lado != QLatin1String("E") && lado != QLatin1String("D"))
        return;
    // The lane nearest the booth is drawn nearest the operator's eye: on top.
    LanePanel *cima = lado == QLatin1String("E") ? m_laneA : m_laneB;
    LanePanel *baixo = cima == m_laneA ? m_laneB : m_laneA;
    // Already in order, so repeated activations change nothing.
    if (m_pistas->indexOf(cima) == 0)
        return;
    // Example with "D" while A is on top: after both lanes are removed only the strip remains; B
    // is inserted at 0 and A appended, giving B, strip, A, with the strip keeping its stretch.
    m_pistas->removeWidget(cima);
    m_pistas->removeWidget(baixo);
    m_pistas->insertWidget(0, cima);
    m_pistas->addWidget(baixo);
}

bool TfrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_laneA->caption) {
            Label19DblClick();
            return true;
        }
        if (watched == m_laneB->caption) {
            Label20DblClick();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // The filter sees every object in the application; objects that are not widgets, or
        // widgets in another top-level window, are passed on untouched.
        auto *w = qobject_cast<QWidget *>(watched);
        // Only keys meant for this window: a modal window keeps its own F-keys.
        if (w && w->window() == this && !static_cast<QKeyEvent *>(event)->isAutoRepeat() &&
            m_keys->tecla(static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    // Anything not handled above goes to the normal filtering.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPrincipal::Label19DblClick()
{
    pnlDiagnostico->show();
    for (QWidget *w : std::initializer_list<QWidget *>{Memo1, Memo2, Edit1, Button1})
        w->show();
}

void TfrmPrincipal::Label20DblClick()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Memo1, Memo2, Edit1, Button1})
        w->hide();
    pnlDiagnostico->hide();
}

// Sends the raw text of Edit1 to the controller link, with no checks.
void TfrmPrincipal::Button1Click() { m_link.send(Edit1->text()); }

void TfrmPrincipal::Configuraes1Click()
{
    // The dialog runs modally on the stack; ladopista then applies any track side changed in it.
    TfrmCofiguracoes janela(m_dm, this, m_placares->painel());
    dlg::exec(&janela);
    ladopista();
}

void TfrmPrincipal::Sobre1Click()
{
    TfrmSobre janela(this);
    dlg::exec(&janela);
}

void TfrmPrincipal::ligaPistas()
{
    m_lanes = new LaneEntry(m_dm, &m_link.queue(), this);
    // Lane entry works on the panels' own state objects, so both read and write the same lane
    // data.
    m_lanes->useLanes(&m_laneA->state, &m_laneB->state);
    m_lanes->useTree(&m_link.tree());
    // Records through the connection named by TDM::kConnection and writes to the protocol's run
    // log.
    m_recorder = new RunRecorder(QLatin1String(TDM::kConnection), &m_link.protocol().runLog(), this);
    auto controles = [](LanePanel *p) {
        LaneControls c;
        // The picker button goes through btnSelCatAClick, as F2 does.
        c.DBLBoxCat = p->DBLBoxCat;
        c.lblCateg = p->lblCateg;
        c.lblTMin = p->lblTMin;
        c.lblDial = p->lblDial;
        c.edtPlaca = p->edtPlaca;
        c.cbBateria = p->cbBateria;
        c.lblPiloto = p->lblPiloto;
        c.DBTextVeiculo = p->DBTextVeiculo;
        c.DBTextCelular = p->DBTextCelular;
        c.lblPos = p->lblPos;
        c.lblMelhorTempo = p->lblMelhorTempo;
        c.lbltmpDial = p->lbltmpDial;
        c.gridTempos = p->gridTempos;
        c.gridPilotos = p->gridPilotos;
        return c;
    };
    m_lanesBinding = new LaneBinding(m_lanes, m_dm, controles(m_laneA), controles(m_laneB),
                                     [this] { return rgCatAleat->itemIndex(); }, this);
    m_lanesBinding->picker = [this](QChar) { return TfrmBuscaCateg::escolhe(m_dm, this); };
    onSelCat = [this](QChar lane) {
        if (lane == QLatin1Char('B'))
            m_lanesBinding->btnSelCatBClick();
        else
            m_lanesBinding->btnSelCatAClick();
    };
    onTrocaPista = [this] { m_lanes->trocaPista(); };
    onSalvar = [this] { salvaCorrida(); };

    auto hubSend = [](const QString &m) { hub::enviaMensagem(m); };
    connect(m_lanes, &LaneEntry::hubMessage, this, hubSend);
    connect(m_recorder, &RunRecorder::hubMessage, this, hubSend);
    // Every change in the lane entry is copied into `shared` by espelhaPistas.
    connect(m_lanes, &LaneEntry::changed, this, &TfrmPrincipal::espelhaPistas);
    connect(m_lanes, &LaneEntry::mataMataLuz, this,
            [this](bool verde) { m_bar->spMataMata->setColour(verde ? QStringLiteral("green") : QStringLiteral("red")); });
    // A newly opened run resets the lane entry and the penalty panel together.
    connect(m_sequencia, &StartSequence::corridaAberta, this, [this] {
        m_lanes->novaLargada();
        Panel2->novaLargada();
    });
    for (LanePanel *p : {m_laneA, m_laneB})
        connect(p, &LanePanel::corridaFechada, m_lanes, [this, p] { m_lanes->fechaCarro(p->lane()); });
    connect(m_laneA->btnCadVeiculo, &QToolButton::clicked, this, &TfrmPrincipal::SpeedButton1Click);
    connect(m_laneB->btnCadVeiculo, &QToolButton::clicked, this, &TfrmPrincipal::SpeedButton2Click);

    cbTickAuto = new QCheckBox(QStringLiteral("Ticket Auto"), this);
    cbTickAuto->setObjectName(QStringLiteral("cbTickAuto"));
    // Checked when PRINT_TICKET_AUTO is "A"; read once here, and Configuraes1Click does not read
    // it again.
    cbTickAuto->setChecked(configuracao("PRINT_TICKET_AUTO") == QLatin1String("A"));
    m_bar->ToolBar1->addWidget(cbTickAuto);
}

// The lanes' own data is shared with the lane entry; what both lanes share
// is copied for the readers of `shared`.
void TfrmPrincipal::espelhaPistas()
{
    shared.mataMata = m_lanes->mataMata;
    shared.trocouLado = m_lanes->trocouLado;
    shared.ultVeiculoA = m_lanes->ultVeiculoA;
    shared.ultVeiculoB = m_lanes->ultVeiculoB;
    shared.ultPlacaA = m_lanes->ultPlacaA;
    shared.ultPlacaB = m_lanes->ultPlacaB;
}

void TfrmPrincipal::cadastroVeiculo(QChar lane)
{
    // Opens the vehicle register through its menu action, but only when that action exists and is
    // enabled.
    if (QAction *veiculos = m_menu->entry(QStringLiteral("Veiculos1")); veiculos && veiculos->isEnabled())
        veiculos->trigger();
    if (m_dm->qryVeiculo->isOpen())
        m_dm->qryVeiculo->open();
    // Reloads the lane's entries so a vehicle just registered can be picked.
    m_lanes->recarregaInscritos(lane);
}

void TfrmPrincipal::salvaCorrida()
{
    ControllerProtocol &p = m_link.protocol();
    // F4 pressed while the cars are still running would store a half run
    // ("ErroFA"/"ErroFB" with the times that came so far).
    if (p.corridaEmCurso() &&
        !dlg::ask(this, QStringLiteral("A corrida ainda não terminou: o controlador não mandou o fim.\nSalvar assim mesmo?"),
                  QStringLiteral("Salvar"), dlg::Icon::Warning, false))
        return;
    // Collects each lane's protocol values, displayed status and penalty text, together with the
    // lane entry's data, into the request.
    LiveDisplay &shown = p.display();
    SaveRequest r;
    m_lanes->preenche(r);
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        SaveLane &s = r.lane(l);
        s.values = p.lane(l);
        s.status = shown.text(QStringLiteral("lblStatus") + l);
        s.penalizacao = Panel2->edtPenal(l)->text();
    }
    r.codEvento = m_dm->codEvento();
    r.codCampeonato = m_dm->codCampeonato();
    r.jeep = m_dm->qryCampeonato->text(QStringLiteral("JEEP")) == QLatin1String("S");
    r.ladoPista = configuracao("LADO_PISTA");

    const SaveOutcome o = m_recorder->salvar(r);
    // The screen and its tickets tell what is stored: the jump start's 99.999.
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        // Runs for every outcome, since the recorder may rewrite the final time and status; a jump
        // start's total is shown in comma form.
        p.lane(l).TFINAL = r.lane(l).values.TFINAL;
        shown.setText(QStringLiteral("lblStatus") + l, r.lane(l).status);
        if (r.lane(l).values.queimou == QLatin1String("S"))
            shown.setText(QStringLiteral("lblF") + l, fmt::commaForm(r.lane(l).values.TFINAL));
    }
    if (o.kind == SaveOutcome::Kind::NeedsPenalty) {
        // The operator enters the penalty for that lane and saves again; nothing else is updated
        // until then.
        Panel2->pedePenalizacao(o.penaltyLane);
        return;
    }
    // Refused or failed: nothing was written and "Salvar" stays enabled.
    if (!o.saved())
        return;

    shown.setText(QStringLiteral("lblStatusA"), o.statusA);  // "Desclass" as well
    shown.setText(QStringLiteral("lblStatusB"), o.statusB);
    // Positions come from the recorder's outcome and go into the lane entry's labels.
    m_lanes->labels(QLatin1Char('A')).pos = o.posA;
    m_lanes->labels(QLatin1Char('B')).pos = o.posB;
    m_lanes->salvou(m_laneA->edtPlaca->text(), m_laneB->edtPlaca->text());
    // An empty sum leaves the previous sum on the penalty panel.
    if (!o.somaA.isEmpty())
        Panel2->lblSomaA->setText(o.somaA);
    if (!o.somaB.isEmpty())
        Panel2->lblSomaB->setText(o.somaB);
    m_placares->salvou(o.somaA, o.somaB);
    // These stay disabled until a new start; only "Nova Largada" is enabled again.
    for (QWidget *w : std::initializer_list<QWidget *>{m_bar->btnTrocaPista, m_bar->btnSalvar, m_laneA->gridPilotos,
                                                       m_laneB->gridPilotos, m_laneA->edtPlaca, m_laneB->edtPlaca})
        w->setEnabled(false);
    // The automatic ticket is printed only after a successful save, so it shows the stored values.
    if (cbTickAuto->isChecked())
        ticketDireto();
    m_bar->btnNova->setEnabled(true);
}

void TfrmPrincipal::btnSalvarClick()
{
    // Each toolbar handler calls its hook only when one is set; onExportWeb is not assigned in
    // this constructor.
    if (onSalvar)
        onSalvar();
}

void TfrmPrincipal::btnMiniPlacarClick()
{
    if (onMiniPlacar)
        onMiniPlacar();
}

void TfrmPrincipal::btnExportWebClick()
{
    if (onExportWeb)
        onExportWeb();
}

void TfrmPrincipal::btnTrocaPistaClick()
{
    if (onTrocaPista)
        onTrocaPista();
}

void TfrmPrincipal::btnSelCatAClick()
{
    if (onSelCat)
        onSelCat(QLatin1Char('A'));
}

void TfrmPrincipal::btnSelCatBClick()
{
    if (onSelCat)
        onSelCat(QLatin1Char('B'));
}

TicketData TfrmPrincipal::ticketData()
{
    TicketData d;
    d.organizador = m_dm->qryOrganizador->text(QStringLiteral("ORGANIZADOR"));
    d.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    d.patrocinador = m_dm->qryCampeonato->text(QStringLiteral("PATROCINADOR"));
    d.largadaLancada = m_dm->qryCampeonato->text(QStringLiteral("LARG_LANCADA")) == QLatin1String("S");
    d.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    d.local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
    d.comprimentoPista = m_dm->qryEvento->integer(QStringLiteral("COMPRIMENTO_PISTA"));
    d.s50m = configuracao("S_50M");
    d.s100m = configuracao("S_100M");
    const LiveDisplay &shown = m_link.protocol().display();
    for (LanePanel *panel : {m_laneA, m_laneB}) {
        const QChar l = panel->lane();
        // Picks d.a or d.b by the panel's lane, not by its position, so swapped lanes still fill
        // the right side of the ticket.
        TicketLane &t = l == QLatin1Char('A') ? d.a : d.b;
        t.codVeiculo = panel->state.codVeiculo;
        // The final time comes from the protocol lane, which salvaCorrida overwrote with the
        // recorded value.
        t.tfinal = m_link.protocol().lane(l).TFINAL;
        const QString piloto = panel->lblPiloto->text();
        const int corte = piloto.indexOf(QLatin1String(" - "));
        // Keeps the text after the first " - ", for example "12 - Ana" gives "Ana"; without the
        // separator the whole label is kept.
        t.piloto = corte >= 0 ? piloto.mid(corte + 3) : piloto;
        t.veiculo = panel->DBTextVeiculo->text();
        t.placa = panel->edtPlaca->text();
        t.sigla = panel->DBLBoxCat->currentText();
        t.categoria = panel->lblCateg->text();
        t.bateria = panel->cbBateria->currentText();
        // Reads the display label named by the prefix plus the lane, for example "lblR" with lane
        // A reads "lblRA".
        auto f = [&shown, l](const char *name) { return shown.text(QLatin1String(name) + l); };
        t.reacao = f("lblR");
        t.sessentaPes = f("lblP");
        t.t50 = f("lbl50");
        t.t100 = f("lbl100");
        t.pista = f("lblPista");
        t.velFinal = f("lblV");
        t.total = f("lblF");
        t.status = f("lblStatus");
    }
    return d;
}

void TfrmPrincipal::btnTicketClick()
{
    // Builds a fresh printer output on each click; an output given through setTicketOutput is used
    // in its place.
    PrinterTicketOutput printer(this);
    tickets::ticketButton(ticketData(), configuracao("IMPRESSORA_TICKET"), m_ticketOut ? *m_ticketOut : printer, this);
}

void TfrmPrincipal::ticketDireto()
{
    PrinterTicketOutput printer(this);
    // Same ticket data and printer choice as the button, but through tickets::ticketDirect.
    tickets::ticketDirect(ticketData(), configuracao("IMPRESSORA_TICKET"), m_ticketOut ? *m_ticketOut : printer, this);
}
