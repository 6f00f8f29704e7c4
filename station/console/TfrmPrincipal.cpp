#include "TfrmPrincipal.h"

#include "Clock.h"
#include "Discovery.h"
#include "DiscoveryRole.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "TDM.h"
#include "TfrmCofiguracoes.h"
#include "TfrmSobre.h"
#include "Dialogs.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmPrincipal::TfrmPrincipal(TDM *dm, const QString &serverFound, QWidget *parent, quint16 discoveryPort)
    : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("KIV Zezavazazevod"));
    resize(1280, 800);

    montaStatusBar();
    montaPainelSuperior();
    montaMenu();

    // FormCreate, in the design's order.
    errorhook::install([this](const QString &message) { ManipulaExcecoes(message); });
    pastaPrograma = programFolder();

    m_rede = new discovery::DiscoveryRole(this, discoveryPort);
    connect(m_rede, &discovery::DiscoveryRole::captionChanged, lblRede, &QLabel::setText);
    connect(m_rede, &discovery::DiscoveryRole::networkButtonEnabledChanged, btnRede, &QPushButton::setEnabled);
    connect(m_rede, &discovery::DiscoveryRole::logLine, Memo1, &QPlainTextEdit::appendPlainText);
    connect(m_rede, &discovery::DiscoveryRole::serverError, this, [this](const QString &m) {
        m_panels[0]->setText(m);
        logCorrida(m);
    });
    connect(btnRede, &QPushButton::clicked, m_rede, &discovery::DiscoveryRole::btnRedeClick);
    m_rede->startUp(this, serverFound == QLatin1String("S"));

    versaoControlador = QStringLiteral("0");
    const QString hoje = fmt::soDigitos(clock_source::now().date().toString(QStringLiteral("yyyy/MM/dd")));
    QDir().mkpath(pastaPrograma + QStringLiteral("log/") + hoje);

    atualizaRotulos();
    connect(m_dm->qryCampeonato, &NamedQuery::afterScroll, this, &TfrmPrincipal::atualizaRotulos);
    connect(m_dm->qryEvento, &NamedQuery::afterScroll, this, &TfrmPrincipal::atualizaRotulos);
}

TfrmPrincipal::~TfrmPrincipal() { errorhook::install(nullptr); }

void TfrmPrincipal::montaStatusBar()
{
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

void TfrmPrincipal::montaPainelSuperior()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentral"));
    auto *layout = new QVBoxLayout(central);
    auto *topo = new QHBoxLayout;
    auto rotulo = [central](const char *name) {
        auto *l = new QLabel(central);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        f.setPointSize(14);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblCampeonato = rotulo("lblCampeonato");
    lblEvento = rotulo("lblEvento");
    lblLocal = rotulo("lblLocal");
    topo->addWidget(lblCampeonato);
    topo->addWidget(lblEvento);
    topo->addWidget(lblLocal);
    topo->addStretch();
    lblRede = new QLabel(QStringLiteral("...."), central);
    lblRede->setObjectName(QStringLiteral("lblRede"));
    btnRede = new QPushButton(QStringLiteral("Rede"), central);
    btnRede->setObjectName(QStringLiteral("btnRede"));
    topo->addWidget(lblRede);
    topo->addWidget(btnRede);
    layout->addLayout(topo);
    layout->addStretch();

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    Memo2 = new QPlainTextEdit(central);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->hide();
    layout->addWidget(Memo1);
    layout->addWidget(Memo2);
    setCentralWidget(central);
}

void TfrmPrincipal::montaMenu()
{
    auto *menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    auto *config = menu->addAction(QStringLiteral("Configurações"));
    config->setObjectName(QStringLiteral("Configuraes1"));
    connect(config, &QAction::triggered, this, &TfrmPrincipal::Configuraes1Click);
    auto *sobre = menu->addAction(QStringLiteral("Sobre"));
    sobre->setObjectName(QStringLiteral("Sobre1"));
    connect(sobre, &QAction::triggered, this, &TfrmPrincipal::Sobre1Click);
}

void TfrmPrincipal::atualizaRotulos()
{
    lblCampeonato->setText(m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO")));
    lblEvento->setText(m_dm->qryEvento->text(QStringLiteral("EVENTO")));
    lblLocal->setText(m_dm->qryEvento->text(QStringLiteral("LOCAL")));
}

void TfrmPrincipal::logCorrida(const QString &texto)
{
    Memo2->appendPlainText(clock_source::now().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('#') + texto);
}

void TfrmPrincipal::ManipulaExcecoes(const QString &message)
{
    m_panels[0]->setText(message);
    Memo2->appendPlainText(message);
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmPrincipal::FormActivate()
{
    try {
        m_panels[0]->setText(discovery::localAddress());
    } catch (...) {
        ManipulaExcecoes(errorhook::describeCurrentException());
    }
}

void TfrmPrincipal::Configuraes1Click()
{
    TfrmCofiguracoes janela(m_dm, this);
    dlg::exec(&janela);
}

void TfrmPrincipal::Sobre1Click()
{
    TfrmSobre janela(this);
    dlg::exec(&janela);
}
