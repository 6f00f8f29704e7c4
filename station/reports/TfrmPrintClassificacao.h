#pragma once
// "Imprimir Resultados": the classification by time of one category, or of
// every category of the championship, to the preview, the printer or PDF
// files.

#include "Classificacao.h"
#include "ReportConventions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTableView;
class QToolButton;
class TDM;

class TfrmPrintClassificacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintClassificacao(TDM *dm, QWidget *parent = nullptr);

    QToolButton *ToolButton1;  // "Imprimir"
    QToolButton *ToolButton7;  // "Sair"
    QCheckBox *ckTodas;
    QSpinBox *edtCopias;
    QComboBox *cbClassif;
    QCheckBox *ckPreVisualizar;
    QCheckBox *ckPDF;
    QTableView *DBGrid1;

    reports::Saida saida = reports::saidaPadrao();

    // The current championship, event and configuration as the report needs them.
    classif::Evento evento() const;

public slots:
    void ToolButton1Click();
    void FormActivate();

protected:
    bool event(QEvent *e) override;

private:
    void imprimePdfTodas(const classif::Evento &ev, const QString &titulo, const QList<classif::Categoria> &cats);
    void imprimePdfUma(const classif::Evento &ev, const QString &titulo, const classif::Categoria &cat);

    TDM *m_dm;
};
