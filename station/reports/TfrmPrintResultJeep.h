#pragma once
// "Classificação Jeep": the chosen category's vehicles by their best jeep
// two-run sum, to the preview (which can also save HTML).

#include "Rankings.h"
#include "ReportConventions.h"

#include <QDialog>

class QPushButton;
class QTableView;
class QTableWidget;
class TDM;

class TfrmPrintResultJeep : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintResultJeep(TDM *dm, QWidget *parent = nullptr);

    QTableView *DBGrid1;     // the championship's categories
    QTableWidget *DBGrid2;   // the runs of the vehicle the ranking stands on
    QPushButton *btnImprimir;
    QPushButton *btnSair;

    reports::Saida saida = reports::saidaComHtml();

public slots:
    void btnImprimirClick();

private:
    void mostraCorridas(const rankings::Veiculo *v);
    TDM *m_dm;
};
