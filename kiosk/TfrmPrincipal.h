#pragma once
// The kiosk's main window: the driver types his car number on the keypad,
// picks his car with "+" and "-" and opens his runs with Enter.

#include "Discovery.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kiosk {

class GradeModel;
class PainelFigura;
class SaidaTicket;
class TDM;
class TfrmResultados;

// Where the kiosk looks for the station; tests aim it at 127.0.0.1.
struct OpcoesInicio {
    QHostAddress alvoDescoberta = QHostAddress(QHostAddress::Broadcast);
    quint16 portaDescoberta = discovery::kPort;
    int esperaMs = discovery::kWaitMs;
    // The window appears at once and the discovery runs behind it; off, the
    // constructor waits for the first one (tests that look at the connected window).
    bool aoFundo = true;
    // The pause before looking again while no main station answered, and
    // while one did (to follow its event, or a main computer that changed).
    int repeteMs = 3000;
    int acompanhaMs = 30000;
    // Deliberately alone: the program folder's VORDALE.FDB, no main station
    // looked for ("--sozinho").
    bool sozinho = false;
};

// One discovery with the kiosk's options.
discovery::Result descobre(const OpcoesInicio &opcoes);

// What the public screen says while the kiosk has no main station.
inline const QString kAguardando = QStringLiteral("Aguardando a estação principal…");

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    TfrmPrincipal(TDM *dm, SaidaTicket *saida, const OpcoesInicio &opcoes = OpcoesInicio(),
                  QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    PainelFigura *pnlFundo;
    PainelFigura *pnlCabecalho;
    QLabel *lblEvento;
    QWidget *pnlBusca;
    QLabel *lblInforme;
    QLineEdit *edtNumero;
    QTableView *gridPiloto;
    QPushButton *btnMais;
    QPushButton *btnMenos;
    QLabel *lblInstrucao;
    PainelFigura *pnlRodape;
    QLabel *pnlStatus;      // the status bar's one panel
    QPushButton *btnFechar;
    QLabel *lblVersao;

    // The results window while it is open (for tests and the error panel).
    TfrmResultados *resultados() const { return m_resultados; }

public slots:
    void FormShow();
    void btnFecharClick();
    void buscar(const QString &texto);
    void abrirResultados();
    void mostraStatus(const QString &text);
    // An error on the public screen: its Portuguese lead only.
    void mostraErro(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool edtNumeroKeyDown(QKeyEvent *e);
    bool edtNumeroKeyUp(QKeyEvent *e);
    void avisoNenhumRegistro();
    void limparBusca();
    void atualizaEvento();

    // The database line found (or not) by the discovery: connect to it.
    void conecta(const QString &linha);
    // Looks for the main station behind the window; aoDescobrir takes the
    // answer: the first main station, a new one, or its event.
    void procura();
    void aoDescobrir(const discovery::Result &achado);
    void aguarda(const QString &porque, const QString &onde = QString());

    TDM *m_dm;
    SaidaTicket *m_saida;
    QPointer<QThread> m_descoberta;
    OpcoesInicio m_opcoes;
    QTimer *m_proxima = nullptr;
    GradeModel *m_modelo;
    TfrmResultados *m_resultados = nullptr;
    bool m_mostrada = false;
    bool m_recusada = false;  // the key just refused is no search either
    QElapsedTimer m_eventoVisto;  // when the newest event was last looked up
};

// The build date of the caption in the corner, "dd/MM/yyyy".
QString dataCompilacao();

}  // namespace kiosk
