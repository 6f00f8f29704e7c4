#pragma once
// "Imprimir Resultados de Treinos": the training runs of the event to the
// preview (which can also save HTML).

#include "ReportConventions.h"

#include <QDialog>

class QPushButton;
class TDM;

class TfrmPrintResultados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintResultados(TDM *dm, QWidget *parent = nullptr);

    QPushButton *btnImprimir;
    QPushButton *btnSair;
    reports::Saida saida = reports::saidaComHtml();

public slots:
    void btnImprimirClick();

private:
    TDM *m_dm;
};

// "frmRankLargadas": counts every vehicle's starts in the event into
// RANK_LARGADAS and shows the ranking.
class TfrmRankLargadas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRankLargadas(TDM *dm, QWidget *parent = nullptr);

    QPushButton *Button1;
    reports::Saida saida = reports::saidaPadrao();

public slots:
    void Button1Click();

private:
    TDM *m_dm;
};
