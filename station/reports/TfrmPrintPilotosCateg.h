#pragma once
// "Relatorio de Pilotos por Categoria": the drivers inscribed in the chosen
// category of the current event, in the chosen order, to the preview.

#include "Listagens.h"
#include "ReportConventions.h"

#include <QDialog>

class NamedQuery;
class QPushButton;
class QTableView;
class RadioGroup;
class TDM;

class TfrmPrintPilotosCateg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintPilotosCateg(TDM *dm, QWidget *parent = nullptr);

    QTableView *DBGrid1;
    RadioGroup *rgOrdem;  // "Ordenar por:"
    QPushButton *btnImprimir;
    QPushButton *btnSair;
    NamedQuery *qryPilotos;

    reports::Saida saida = reports::saidaPadrao();

public slots:
    void btnImprimirClick();

private:
    TDM *m_dm;
};

// The header every listing takes from the data module: the logo file, the
// organizer, the current championship and event.
listagens::Cabecalho cabecalhoListagem(TDM *dm, QWidget *parent);
// The read-only grid "DBGrid1" of the championship's categories (SIGLA,
// CATEGORIA); its current row is the data module's current category.
QTableView *gradeCategorias(TDM *dm, QWidget *parent);
