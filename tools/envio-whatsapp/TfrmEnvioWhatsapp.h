#pragma once
// The messaging sender's window: a hub client that shows the race as it comes
// and writes, for every saved run, the message each driver would receive.

#include "HubStream.h"
#include "RaceBoard.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTcpSocket;

class TfrmEnvioWhatsapp : public QMainWindow {
    Q_OBJECT
public:
    // folder: where the settings file and the outbox live.
    explicit TfrmEnvioWhatsapp(const QString &folder, QWidget *parent = nullptr);

    static QString settingsFile() { return QStringLiteral("envio_whatsapp.ini"); }
    static QString outboxFile() { return QStringLiteral("saida_whatsapp.txt"); }
    ~TfrmEnvioWhatsapp() override;

public slots:
    void btnConectarClick();
    void tmrReconectaTimer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void refresh();
    void runSaved();
    // Every stored run the outbox does not hold yet gets its message; false
    // when the database could not be read (the runs wait for the next try).
    bool enviaGravadas();
    void setStatus(const QString &text);
    void avisa(const QString &text);

    QString m_folder;
    QTcpSocket *m_socket;
    QTimer m_tmrReconecta;
    HubStream m_stream;
    RaceBoard m_board;
    // With the station's "bd.ini" beside it the messages come from the
    // stored runs; without it, from the hub alone.
    bool m_comBanco = false;
    QString m_conexao;
    QDateTime m_inicio;  // when this sender started

    QLineEdit *edtServidor;
    QSpinBox *edtPorta;
    QPushButton *btnConectar;
    QLabel *lblSituacao;
    QLabel *lblCampeonato;
    QLabel *lblEvento;
    QLabel *lblFase;
    QTableWidget *grdPistas;
    QPlainTextEdit *memMensagens;
};
