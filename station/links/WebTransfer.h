#pragma once
// One transfer: a list of records posted one after the other, each after a
// connectivity check (the transfer window) or after one check for the whole
// batch (the automatic mode). A record is marked only once the site has
// accepted it; whatever else happens (no answer, time-out, an answer other
// than "ok"/"existe", a mark the database refuses) leaves it unmarked, to be
// sent again by a later transfer.

#include "WebRecords.h"
#include "WebSite.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace web {

struct TransferOptions {
    bool checkEachRecord = true;  // the window's way: check, post, check, post...
    bool markOnExiste = false;    // the automatic mode takes "existe" as "already there"
    bool stopOnFailure = false;   // the automatic mode waits for its next turn instead
    bool alreadyChecked = false;  // the caller has just reached the site
};

struct TransferSummary {
    int aceitos = 0;      // "ok"
    int existentes = 0;   // "existe"
    int recusados = 0;    // any other answer
    int falhas = 0;       // no answer: offline, time-out, HTTP error
    int marcados = 0;
    int falhasMarca = 0;  // accepted but the database refused the mark
    QString erroMarca;    // the last such refusal
    bool cancelado = false;
    bool interrompido = false;  // stopped at a failure (stopOnFailure)
};

class WebTransfer : public QObject {
    Q_OBJECT
public:
    explicit WebTransfer(const QString &connectionName, QObject *parent = nullptr);

    // The connectivity check on its own: true when the site answered.
    void check(const QString &baseAddress, int timeoutMs, std::function<void(bool up)> done);
    void start(const QString &baseAddress, int timeoutMs, const QList<WebRecord> &records,
               const QString &controleWeb, int codCampeonato, const TransferOptions &options);
    // Stops before the next record; the request in flight is abandoned and
    // its record stays unmarked.
    void cancel();
    bool running() const { return m_running; }
    const TransferSummary &summary() const { return m_summary; }

signals:
    void status(const QString &text);        // Panel1
    void answer(const QString &body);        // reResp (empty clears it)
    void progress(int value, int maximum);   // Gauge1
    void online(bool up);                    // Shape1: green / red
    void checkDuration(const QString &text); // the "Organizador:" label
    void logCleared();                       // Memo1
    void logLine(const QString &line);
    void marked(const web::WebRecord &record);
    // The site holds the record ("ok" or "existe"), marked or not.
    void accepted(const web::WebRecord &record);
    void finished(const web::TransferSummary &summary);

private:
    void nextRecord();
    void check();
    void postRecord();
    void accept(bool mark);
    void finish();
    QString now() const;

    QString m_connection;
    WebSite m_site;
    QString m_base;
    QList<WebRecord> m_records;
    QString m_controle;
    int m_codCampeonato = 0;
    TransferOptions m_options;
    TransferSummary m_summary;
    int m_index = -1;
    bool m_checked = false;
    bool m_running = false;
    bool m_cancel = false;
};

}  // namespace web
