#include "WebTransfer.h"

#include "Clock.h"
#include "ErrorHook.h"

#include <QTime>

namespace web {

WebTransfer::WebTransfer(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connection(connectionName), m_site(this)
{
}

QString WebTransfer::now() const { return clock_source::now().time().toString(QStringLiteral("hh:mm:ss")); }

void WebTransfer::start(const QString &baseAddress, int timeoutMs, const QList<WebRecord> &records,
                        const QString &controleWeb, int codCampeonato, const TransferOptions &options)
{
    if (m_running)
        return;
    m_base = baseAddress;
    m_site.setTimeoutMs(timeoutMs);
    m_records = records;
    m_controle = controleWeb;
    m_codCampeonato = codCampeonato;
    m_options = options;
    m_summary = TransferSummary();
    m_index = -1;
    m_checked = options.alreadyChecked;
    m_cancel = false;
    m_running = true;
    emit progress(0, int(m_records.size()));
    nextRecord();
}

void WebTransfer::check(const QString &baseAddress, int timeoutMs, std::function<void(bool)> done)
{
    m_site.setTimeoutMs(timeoutMs);
    const Fields fields = {{QStringLiteral("campo1"), QStringLiteral("1")},
                           {QStringLiteral("campo2"), QStringLiteral("2114")},
                           {QStringLiteral("MM_insert"), QStringLiteral("form1")}};
    m_site.post(QUrl(baseAddress + QStringLiteral("/server/online.html")), formBody(fields),
                [this, done](const SiteReply &r) {
                    if (r.ok) {
                        emit status(now() + QStringLiteral(" | ") + firstLine(decodeAnswer(r.body)));
                    } else {
                        emit logLine(now() + QStringLiteral("| Exception:") + r.erro);
                        emit status(now() + QStringLiteral(" : OFFLINE"));
                    }
                    emit online(r.ok);
                    done(r.ok);
                });
}

void WebTransfer::cancel()
{
    if (!m_running) {
        m_site.abort();
        return;
    }
    m_cancel = true;
    m_site.abort();
}

void WebTransfer::nextRecord()
{
    // Marked records cost nothing: walk past them here rather than through
    // the event loop, one network request at most is ever in flight.
    while (true) {
        if (m_cancel) {
            m_summary.cancelado = true;
            finish();
            return;
        }
        ++m_index;
        if (m_index >= m_records.size()) {
            finish();
            return;
        }
        emit progress(m_index + 1, int(m_records.size()));
        const WebRecord &r = m_records.at(m_index);
        if (r.marcado) {
            emit status(skippedMessage(r));
            continue;
        }
        if (m_options.checkEachRecord || !m_checked)
            check();
        else
            postRecord();
        return;
    }
}

void WebTransfer::check()
{
    emit status(QStringLiteral("CONECTANDO"));
    emit status(QStringLiteral("Aguarde"));
    emit answer(QString());
    emit logCleared();
    const Fields fields = {{QStringLiteral("campo1"), QStringLiteral("1")},
                           {QStringLiteral("campo2"), QStringLiteral("2114")},
                           {QStringLiteral("MM_insert"), QStringLiteral("form1")}};
    m_site.post(QUrl(m_base + QStringLiteral("/server/online.html")), formBody(fields), [this](const SiteReply &r) {
        if (m_cancel) {
            nextRecord();
            return;
        }
        if (r.ok) {
            const QString body = decodeAnswer(r.body);
            emit answer(body);
            emit status(now() + QStringLiteral(" | ") + firstLine(body));
            emit online(true);
            emit checkDuration(QTime(0, 0).addMSecs(int(r.ms)).toString(QStringLiteral("hh:mm:ss")));
            m_checked = true;
            postRecord();
            return;
        }
        emit logLine(now() + QStringLiteral("| Exception:") + r.erro);
        emit status(now() + QStringLiteral(" : OFFLINE"));
        emit online(false);
        ++m_summary.falhas;
        if (m_options.stopOnFailure) {
            m_summary.interrompido = true;
            finish();
            return;
        }
        nextRecord();
    });
}

void WebTransfer::postRecord()
{
    const WebRecord &rec = m_records.at(m_index);
    emit answer(QString());
    emit status(startMessage(rec));
    Fields fields = {{QStringLiteral("cadastra"), QStringLiteral("sim")},
                     {QStringLiteral("MM_insert"), QStringLiteral("form1")},
                     {QStringLiteral("CONTROLEWEB"), m_controle}};
    fields += rec.fields;
    m_site.post(QUrl(m_base + path(rec.kind)), formBody(fields), [this](const SiteReply &r) {
        if (m_cancel) {
            nextRecord();
            return;
        }
        const WebRecord &rec = m_records.at(m_index);
        if (!r.ok) {
            emit logLine(QStringLiteral("Exception:") + r.erro);
            ++m_summary.falhas;
            if (m_options.stopOnFailure) {
                emit status(now() + QStringLiteral(" : OFFLINE"));
                emit online(false);
                m_summary.interrompido = true;
                finish();
                return;
            }
            nextRecord();
            return;
        }
        const QString body = decodeAnswer(r.body);
        emit answer(body);
        switch (classify(body)) {
        case Answer::Ok:
            ++m_summary.aceitos;
            emit status(okMessage(rec));
            emit accepted(rec);
            accept(true);
            break;
        case Answer::Existe:
            ++m_summary.existentes;
            emit status(existeMessage(rec));
            emit accepted(rec);
            // The event has no mark of its own: "existe" says nothing of the championship.
            accept(m_options.markOnExiste && rec.kind != WebRecord::Kind::Evento);
            break;
        case Answer::Other:
            ++m_summary.recusados;
            break;
        }
        nextRecord();
    });
}

void WebTransfer::accept(bool mark)
{
    if (!mark)
        return;
    const WebRecord &rec = m_records.at(m_index);
    try {
        marca(QSqlDatabase::database(m_connection, false), rec, m_codCampeonato);
        ++m_summary.marcados;
        m_records[m_index].marcado = true;
        emit marked(rec);
    } catch (const VelardaError &e) {
        // The site has the record but the station does not know it: it stays
        // unmarked and goes again, the site then answers "existe".
        ++m_summary.falhasMarca;
        m_summary.erroMarca = e.message();
        const QString text = QStringLiteral("O site aceitou, mas não foi possível marcar o registro %1 como enviado: %2")
                                 .arg(rec.codigo)
                                 .arg(e.message());
        emit logLine(now() + QStringLiteral("| ") + text);
        emit status(text);
    }
}

void WebTransfer::finish()
{
    m_running = false;
    emit finished(m_summary);
}

}  // namespace web
