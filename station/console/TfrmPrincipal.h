#pragma once
// The race console. It owns the named controls and wires them to the
// classes that carry the logic; it holds no logic of its own worth testing
// apart from that wiring.

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDM;
namespace discovery {
class DiscoveryRole;
}

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // serverFound: "S" when the start-up found another station (this one is a
    // client); otherwise the operator is asked whether this is the main computer.
    TfrmPrincipal(TDM *dm, const QString &serverFound, QWidget *parent = nullptr,
                  quint16 discoveryPort = 3334);
    ~TfrmPrincipal() override;

    QString pastaPrograma;  // the program folder, with a trailing "/"
    QString versaoControlador = QStringLiteral("0");

    QLabel *statusPanel(int index) const { return m_panels[index]; }
    // A line of the run log: "hh:mm:ss" "#" text.
    void logCorrida(const QString &texto);

public slots:
    // The application-wide error hook: status bar panel 0 and the run log.
    void ManipulaExcecoes(const QString &message);
    void Configuraes1Click();
    void Sobre1Click();
    void FormActivate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void montaMenu();
    void montaPainelSuperior();
    void montaStatusBar();
    void atualizaRotulos();

    TDM *m_dm;
    discovery::DiscoveryRole *m_rede;
    QLabel *m_panels[4];
    QLabel *lblCampeonato;
    QLabel *lblEvento;
    QLabel *lblLocal;
    QLabel *lblRede;
    QPushButton *btnRede;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;
};
