#pragma once
// One transfer: a list of records posted one after the other after one
// connectivity check (and another after each failure: a check before every
// record doubles the requests and runs into the site's rate limit). A record
// is marked only once the site has accepted the revision that was posted;
// whatever else happens (no answer, time-out, a refusal, a record changed
// while on the wire, a mark the database refuses) leaves it due, to be sent
// again by a later transfer. A refusal (4xx, or an answer other than
// "ok"/"existe") is the record's: the transfer goes on. A 429 is the site
// asking for a pause: the same record goes again after it.

#include "WebRecords.h"
#include "WebSite.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <QTimer>

namespace web {

struct TransferOptions {
    bool markOnExiste = false;    // the automatic mode takes "existe" as "already there"
    bool stopOnFailure = false;   // the automatic mode waits for its next turn instead
    bool alreadyChecked = false;  // the caller has just reached the site
};

struct TransferSummary {
    int aceitos = 0;      // "ok"
    int existentes = 0;   // "existe"
    int recusados = 0;    // refused by the site: 4xx or any other answer
    QStringList recusas;  // one line per refusal: the record and the site's reason
    int falhas = 0;       // no answer: offline, time-out, HTTP 5xx
    int pausas = 0;       // 429s waited out
    int mudados = 0;      // accepted, but changed meanwhile: still due
    int marcados = 0;
    int falhasMarca = 0;  // accepted but the database refused the mark
    QString erroMarca;    // the last such refusal
    bool cancelado = false;
    bool interrompido = false;  // stopped at a failure (stopOnFailure)
};

// The end of a transfer in words: refusals with their reasons, records left
// because the site did not answer. Empty when there is nothing to tell.
QString resumo(const TransferSummary &s);
// Longest pause taken for one 429, and how many in a row one record may get
// before the site counts as away.
inline constexpr int kPausaMaximaSeg = 120;
inline constexpr int kPausasSeguidas = 30;
// Marks are written in batches, each one commit (a commit waits for the disk
// and would otherwise set the pace of a large transfer): this many records,
// or what the site accepted in this long, and whatever is left at the end.
// A batch lost to a crash only sends its records again.
inline constexpr int kLoteMarcas = 100;
inline constexpr int kEsperaMarcasMs = 500;

class WebTransfer : public QObject {
    Q_OBJECT
public:
    explicit WebTransfer(const QString &connectionName, QObject *parent = nullptr);

    // The connectivity check on its own: true when the site answered.
    void check(const QString &baseAddress, int timeoutMs, std::function<void(bool up)> done);
    void start(const QString &baseAddress, int timeoutMs, const QList<WebRecord> &records,
               const QString &controleWeb, const TransferOptions &options);
    // The earlier form, from when the event's acceptance marked its
    // championship; the championship is no longer needed.
    void start(const QString &baseAddress, int timeoutMs, const QList<WebRecord> &records,
               const QString &controleWeb, int /*codCampeonato*/, const TransferOptions &options)
    {
        start(baseAddress, timeoutMs, records, controleWeb, options);
    }
    // Stops before the next record; the request in flight is abandoned and
    // its record stays unmarked.
    void cancel();
    bool running() const { return m_running; }
    // The last check found our own site (it takes the revisions and the
    // database's identity); any other site gets the design's fields only.
    bool nosso() const { return m_nosso; }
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
    void marcaPendentes();
    void marcaSozinho(int index);
    void registraMarca(int index, bool marcou);
    void refuse(const QString &reason);
    void finish();
    QString now() const;
    // The check's request, repeated after each pause a 429 asks for.
    void ask(std::function<void(const SiteReply &)> done, int pausas = 0);
    bool pausa(const SiteReply &r, int pausas, std::function<void()> again, std::function<void()> abandon);
    void checked(const SiteReply &r);

    QString m_connection;
    WebSite m_site;
    QString m_base;
    QList<WebRecord> m_records;
    QString m_controle;
    QString m_identidade;  // the database's, for our own site
    bool m_nosso = false;
    int m_nivel = 0;  // what our own site reads (nivelDoSite); 0 for any other
    int m_pausas = 0;      // 429s in a row for the record on the wire
    QTimer m_espera;
    std::function<void()> m_abandona;  // what a cancel during the pause does
    QList<int> m_porMarcar;            // accepted, mark not yet written
    QElapsedTimer m_desdeMarca;
    TransferOptions m_options;
    TransferSummary m_summary;
    int m_index = -1;
    bool m_checked = false;
    bool m_running = false;
    bool m_cancel = false;
};

}  // namespace web
