#pragma once
// "Transfere Dados para WEB": the operator's window onto the results site.
// Each button publishes one kind of record of the current championship and
// event; the site's address, the time-out and the automatic mode are set
// here and kept in web.ini. While the window is open the automatic mode
// leaves the site to it.

#include "WebTransfer.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class TDM;

namespace web {
class WebAutoPublisher;

// The status light: a circle whose colour tests can read.
class StatusLight : public QWidget {
    Q_OBJECT
public:
    explicit StatusLight(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::lightGray;
};
}  // namespace web

class TfrmTransfereWeb : public QDialog {
    Q_OBJECT
public:
    TfrmTransfereWeb(TDM *dm, web::WebAutoPublisher *automatico, QWidget *parent = nullptr);
    ~TfrmTransfereWeb() override;

    web::WebTransfer &transfer() { return m_transfer; }

public slots:
    void Button1Click();  // "Transferir Campeonato"
    void Button2Click();  // "Transferir Categorias"
    void Button3Click();  // "Transferir Pilotos"
    void Button4Click();  // "Transferir Resultados"
    void Button5Click();  // "Transferir Evento"
    void btnCancelarClick();
    void edtEnderecoExit();
    void edtTempoLimiteChange();
    void cbAutomaticoClick();

protected:
    void done(int r) override;

private:
    void transfere(const std::function<QList<web::WebRecord>()> &read);
    void running(bool on);
    void mostraPendentes(int n);

    TDM *m_dm;
    web::WebAutoPublisher *m_auto;
    web::WebTransfer m_transfer;
    QString m_endereco;

    QLabel *lblOrganizador;
    QLabel *dbOrganizador;
    QLabel *dbControleWeb;
    web::StatusLight *Shape1;
    QLabel *dbCampeonato;
    QLabel *dbJeep;
    QLabel *dbEvento;
    QLabel *dbData;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *btnCancelar;
    QLineEdit *edtEndereco;
    QSpinBox *edtTempoLimite;
    QCheckBox *cbAutomatico;
    QLabel *lblPendentes;
    QTextEdit *reResp;
    QProgressBar *Gauge1;
    QLabel *Panel1;
    QPlainTextEdit *Memo1;
};
