#pragma once
// Station settings: the ticket, sensors and track side kept in the
// CONFIGURACAO row, the monitor option of the organizer, and "bd.ini"; and
// the controller's own settings (lamp interval, tree mode, scoreboard
// brightness and times), the total on the scoreboards and the scoreboard
// test, sent through the console's command queue.

#include "ControllerPanel.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTabWidget;
class RadioGroup;
class TDM;

class TfrmCofiguracoes : public QDialog {
    Q_OBJECT
public:
    // Without a panel (no console) the controller controls write nothing.
    explicit TfrmCofiguracoes(TDM *dm, QWidget *parent = nullptr, const ControllerPanel &painel = {});
    ~TfrmCofiguracoes() override;

    QTabWidget *paginas() const { return m_tabs; }
    QTimer *tmrTestePainel() { return &m_teste; }
    int contadorTeste() const { return m_contador; }

public slots:
    void FormActivate();
    void btnSalvarRedeClick();
    void SpeedButton1Click();
    void Button3Click();
    void rgTotalPlacarClick();
    void rgBrilhoPlacaraClick();
    void rgTempoPlacarClick();
    void btnTestePainelClick();
    void tmrTestePainelTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void liga(RadioGroup *grupo, class NamedQuery *query, const QString &campo);
    QWidget *montaControlador(QWidget *parent);
    QWidget *montaPlacares(QWidget *parent);
    void envia(const QString &texto);
    void mostraTotalPlacar(bool total);

    struct Ligacao {
        RadioGroup *grupo;
        class NamedQuery *query;
        QString campo;
    };
    QList<Ligacao> m_ligacoes;
    TDM *m_dm;
    QTabWidget *m_tabs;
    RadioGroup *rgTicket;
    RadioGroup *rgModo;
    RadioGroup *rgSensor50;
    RadioGroup *rgSensor100;
    RadioGroup *rgLadoPista;
    RadioGroup *rgMonitor;
    QPlainTextEdit *memoBdIni;
    QLineEdit *edtExemplo;

    ControllerPanel m_painel;
    QComboBox *cbTmrLamp;
    QPushButton *SpeedButton1;
    RadioGroup *rgModeTree;
    QPushButton *Button3;
    QLabel *Label5;
    RadioGroup *rgTotalPlacar;
    RadioGroup *rgBrilhoPlacar;
    RadioGroup *rgTempoPlacar;
    QLabel *lblPainelXA;
    QLabel *lblPainelYA;
    QLabel *lblPainelXB;
    QLabel *lblPainelYB;
    QPushButton *btnTestePainel;
    QTimer m_teste;
    int m_contador = 0;
};
