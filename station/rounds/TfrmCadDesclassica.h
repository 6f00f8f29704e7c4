#pragma once
// "Desclassificação": the race direction overrules stored runs of one car
// in the current event: declares a run valid or disqualified, moves it to
// another category, or punishes a jeep two-run sum. Each change is one
// transaction, and the lists are read again inside it.

#include <QDialog>

class NamedQuery;
class QLabel;
class QLineEdit;
class QTableView;
class QueryTableModel;
class TDM;

class TfrmCadDesclassica : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadDesclassica(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *qryVeiculo;
    NamedQuery *qryResultPiloto;
    NamedQuery *qryResult_jeep;

    // The chosen car's data, runs and jeep sums in the current event, in one read.
    void abreVeiculo(int codVeiculo);

public slots:
    void FormActivate();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void dxButton4Click();
    void qryResult_jeepAfterScroll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int resultadoEscolhido() const;
    void mudaStatus(const QString &status);
    void releListas();

    TDM *m_dm;
    bool m_primeiraVez = true;
    QLabel *m_veiculo;
    QLabel *m_piloto;
    QLabel *m_minutos;
    QLineEdit *m_motivo;  // the reason that goes with the next decision
};
