#pragma once
// The chosen car's runs of the event. Enter prints the current run's ticket,
// "*" previews it, "/" or Esc goes back.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace kiosk {

class GradeModel;
class PainelFigura;
class SaidaTicket;
class TDM;

class TfrmResultados : public QDialog {
    Q_OBJECT
public:
    TfrmResultados(TDM *dm, SaidaTicket *saida, QWidget *parent = nullptr);

    PainelFigura *pnlFundo;
    PainelFigura *pnlCabecalho;
    QLabel *lblEvento;
    QWidget *pnlResultados;
    QLabel *lblPlaca;
    QLabel *lblPiloto;
    QLabel *lblVeiculo;
    QTableView *gridResultados;
    QPushButton *btnMais;
    QPushButton *btnMenos;
    QLabel *lblInstrucao;
    QLabel *lblStatus;
    PainelFigura *pnlRodape;

    // What the main window does once a ticket went out: empty number box,
    // vehicle list closed.
    std::function<void()> limparBusca;

    // Shown maximized and modally (through the dialog seam).
    int executar();

public slots:
    void imprimir();
    void visualizar();
    void mostraStatus(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ajustaColunas();

    TDM *m_dm;
    SaidaTicket *m_saida;
    GradeModel *m_modelo;
    bool m_mostrada = false;
};

}  // namespace kiosk
