#pragma once
// The kiosk's main window: the driver types his car number on the keypad,
// picks his car with "+" and "-" and opens his runs with Enter.

#include "Discovery.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMainWindow>
#include <QPointer>
#include <QThread>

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

// Where the kiosk looks for the station at start; tests aim it at 127.0.0.1.
struct OpcoesInicio {
    QHostAddress alvoDescoberta = QHostAddress(QHostAddress::Broadcast);
    quint16 portaDescoberta = discovery::kPort;
    int esperaMs = discovery::kWaitMs;
    // The window appears at once and the discovery runs behind it; off, the
    // constructor waits for it (tests that look at the connected window).
    bool aoFundo = true;
};

// The database line the kiosk connects with: the answering station's
// database through its Firebird server, or VORDALE.FDB in the program folder
// when no station answered.
QString descobreBanco(const OpcoesInicio &opcoes);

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

    TDM *m_dm;
    SaidaTicket *m_saida;
    QPointer<QThread> m_descoberta;
    GradeModel *m_modelo;
    TfrmResultados *m_resultados = nullptr;
    bool m_mostrada = false;
    bool m_recusada = false;  // the key just refused is no search either
    QElapsedTimer m_eventoVisto;  // when the newest event was last looked up
};

// The build date of the caption in the corner, "dd/MM/yyyy".
QString dataCompilacao();

}  // namespace kiosk
