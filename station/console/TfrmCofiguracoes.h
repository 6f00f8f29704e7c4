#pragma once
// Station settings: the ticket, sensors and track side kept in the
// CONFIGURACAO row, the monitor option of the organizer, and "bd.ini".

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class RadioGroup;
class TDM;

class TfrmCofiguracoes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCofiguracoes(TDM *dm, QWidget *parent = nullptr);

    QTabWidget *paginas() const { return m_tabs; }

public slots:
    void FormActivate();
    void btnSalvarRedeClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void liga(RadioGroup *grupo, class NamedQuery *query, const QString &campo);

    struct Ligacao {
        RadioGroup *grupo;
        class NamedQuery *query;
        QString campo;
    };
    QList<Ligacao> m_ligacoes;
    TDM *m_dm;
    QTabWidget *m_tabs;
    RadioGroup *rgTicket;
    RadioGroup *rgModo;
    RadioGroup *rgSensor50;
    RadioGroup *rgSensor100;
    RadioGroup *rgLadoPista;
    RadioGroup *rgMonitor;
    QPlainTextEdit *memoBdIni;
    QLineEdit *edtExemplo;
};
