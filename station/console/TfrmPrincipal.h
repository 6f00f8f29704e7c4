#pragma once
// The race console. It owns the named controls and wires them to the
// classes that carry the logic: ControllerLink (serial line, protocol,
// command queue), HubLink (message hub), StartSequence (the start buttons),
// LiveStrip and TreeAnimation (the live display), LanePanel (each lane),
// ConsoleToolbar and ConsoleMenu. The parts still to come plug in through
// the lane panels' signals, the menu's openers and the hooks below.

#include "ConsoleState.h"
#include "ControllerLink.h"
#include "HubLink.h"
#include "TicketData.h"

#include <QMainWindow>
#include <functional>

class ConsoleKeys;
class ConsoleMenu;
class JournalBinding;
class LaneBinding;
class LaneEntry;
class PenaltyPanel;
class QCheckBox;
class RunRecorder;
class Scoreboards;
class ConsoleToolbar;
class LanePanel;
class LiveStrip;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class RadioGroup;
class SerialPortPanel;
class StartSequence;
class TDM;
class TicketOutput;
class TreeAnimation;
namespace discovery {
class DiscoveryRole;
}

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // serverFound: "S" when the start-up found another station (this one is a
    // client); otherwise the operator is asked whether this is the main computer.
    // The ports are the office's; tests give free ones.
    TfrmPrincipal(TDM *dm, const QString &serverFound, QWidget *parent = nullptr,
                  quint16 discoveryPort = 3334, quint16 hubPort = 3333);
    ~TfrmPrincipal() override;

    QString pastaPrograma;  // the program folder, with a trailing "/"
    // "0" until the controller reports its firmware.
    QString versaoControlador() const { return m_link.protocol().versaoControlador(); }

    QLabel *statusPanel(int index) const { return m_panels[index]; }
    // A line of the run log: "hh:mm:ss" "#" text.
    void logCorrida(const QString &texto);

    ControllerLink &controller() { return m_link; }
    HubLink &hubLink() { return m_hub; }
    ConsoleToolbar *toolbar() const { return m_bar; }
    ConsoleMenu *menu() const { return m_menu; }
    LanePanel *laneA() const { return m_laneA; }
    LanePanel *laneB() const { return m_laneB; }
    LiveStrip *strip() const { return m_strip; }
    TreeAnimation *treeAnimation() const { return m_tree; }
    StartSequence *startSequence() const { return m_sequencia; }
    SerialPortPanel *serialPanel() const { return m_serial; }
    LaneEntry *lanes() const { return m_lanes; }
    RunRecorder *recorder() const { return m_recorder; }
    PenaltyPanel *penaltyPanel() const { return Panel2; }
    Scoreboards *placares() const { return m_placares; }
    ConsoleShared shared;

    // What the run recording, the scoreboards, the web transfer and the lane
    // entry do when their controls are used (nothing until they are given).
    std::function<void()> onSalvar;
    std::function<void()> onMiniPlacar;
    std::function<void()> onExportWeb;
    std::function<void()> onTrocaPista;
    std::function<void(QChar lane)> onSelCat;

    // The ticket as the console shows the run now.
    TicketData ticketData();
    // Where tickets go (the printer unless a test gives its own).
    void setTicketOutput(TicketOutput *out) { m_ticketOut = out; }

public slots:
    // The application-wide error hook: status bar panel 0 and the run log.
    void ManipulaExcecoes(const QString &message);
    void FormActivate();
    // Applies the configured side of the track to the lanes and the strip.
    void ladopista();
    void Configuraes1Click();
    void Sobre1Click();
    void btnSalvarClick();
    void btnTicketClick();
    void ticketDireto();  // F5
    void btnMiniPlacarClick();
    void btnExportWebClick();
    void btnTrocaPistaClick();
    void btnSelCatAClick();
    void btnSelCatBClick();
    void Button1Click();
    void Label19DblClick();
    void Label20DblClick();
    // "Salvar (F4)": the run is recorded and the console waits for "Nova Largada".
    void salvaCorrida();
    void SpeedButton1Click() { cadastroVeiculo(QLatin1Char('A')); }
    void SpeedButton2Click() { cadastroVeiculo(QLatin1Char('B')); }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaStatusBar();
    void montaPainelSuperior(QVBoxLayout *layout, QWidget *parent);
    void montaDiagnostico(QVBoxLayout *layout, QWidget *parent);
    void ligaControlador();
    void ligaHub(quint16 hubPort);
    void atualizaRotulos();
    QString configuracao(const char *field) const;
    void ligaPistas();
    void espelhaPistas();
    void cadastroVeiculo(QChar lane);

    TDM *m_dm;
    mutable ControllerLink m_link;  // read-only views (the version) go through its protocol()
    HubLink m_hub;
    discovery::DiscoveryRole *m_rede;
    ConsoleToolbar *m_bar;
    ConsoleMenu *m_menu;
    ConsoleKeys *m_keys = nullptr;
    LanePanel *m_laneA;
    LanePanel *m_laneB;
    LiveStrip *m_strip;
    TreeAnimation *m_tree;
    StartSequence *m_sequencia;
    SerialPortPanel *m_serial;
    TicketOutput *m_ticketOut = nullptr;
    QVBoxLayout *m_pistas;
    QLabel *m_panels[4];
    QLabel *lblCampeonato;
    QLabel *lblEvento;
    QLabel *lblLocal;
    QLabel *lblRede;
    QLabel *lblTreeMode;
    QPushButton *btnRede;
    RadioGroup *rgAutoStart;
    RadioGroup *rgCatAleat;
    QWidget *pnlDiagnostico;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
    QLineEdit *Edit1;
    QPushButton *Button1;
    LaneEntry *m_lanes;
    LaneBinding *m_lanesBinding;
    RunRecorder *m_recorder;
    JournalBinding *m_diario;
    PenaltyPanel *Panel2;
    Scoreboards *m_placares;
    QCheckBox *cbTickAuto;
};
