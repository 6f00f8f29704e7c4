#pragma once
// "Imagem Tempo Videos": one transparent PNG strip per stored run of the
// current event, with the pair that ran side by side, for a video mixer's
// overlay. The strip is composed off screen; the window shows each one as it
// is written.

#include "RunPairs.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDM;

class TfrmImgTemposVideo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImgTemposVideo(TDM *dm, QWidget *parent = nullptr);

    QPushButton *Button1;     // "Filtra"
    QPushButton *btnCaptura;  // "Captira"
    QPushButton *btnPng;      // "PNG"
    QProgressBar *ProgressBar1;
    QLineEdit *edtEvento;
    QTableWidget *DBGrid1;    // the event's runs
    QTableWidget *DBGridA;    // lane A's run found
    QTableWidget *DBGridB;
    QLabel *Panel1;           // the strip
    QLabel *lblStatus;

    const QImage &faixaAtual() const { return m_imagem; }
    QString pasta() const { return m_pasta; }

public slots:
    void Button1Click();
    void btnCapturaClick();
    void btnPngClick();

private:
    void mostra(const images::Faixa &f);
    bool preparaPasta();
    void mostraCorridas();

    TDM *m_dm;
    QVector<images::Corrida> m_corridas;
    images::Faixa m_faixa;
    QImage m_imagem;
    QString m_pasta;
};
