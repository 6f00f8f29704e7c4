#pragma once
// "Imagem Tempo Veiculo": one JPEG card per vehicle validly inscribed in the
// chosen category of the current event, with its photo and its best run.

#include "RunPairs.h"

#include <QDialog>
#include <QImage>

class NamedQuery;
class QLabel;
class QPushButton;
class QTableView;
class TDM;

class TfrmImgTempoCarros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImgTempoCarros(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *qryCategoria;  // the championship's categories
    NamedQuery *qryVeiculos;   // the category's vehicles in this event
    QTableView *DBGrid1;
    QTableView *DBGrid2;
    QPushButton *Button1;
    QLabel *imgCartao;
    QLabel *lblStatus;

    const QImage &cartaoAtual() const { return m_imagem; }

public slots:
    void FormActivate();
    void qryCategoriaAfterScroll();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDM *m_dm;
    QImage m_imagem;
};
