/*
 * Publishes a list of WebRecords to the site one at a time, checking first that the site answers,
 * and marks in the database what the site took. start resets the summary and calls nextRecord.
 * nextRecord skips marked records and either posts the record or, while the site is unchecked,
 * runs the check first (ask, then checked, then postRecord). Each answer counts as accepted,
 * existing, refused or failed. Accepted indexes queue in m_porMarcar and are written in batches by
 * marcaPendentes, which also runs on every pause and in finish. A 429 pauses on m_espera and
 * repeats the same request; cancel ends that pause or aborts the request.
 */
#include "WebTransfer.h"

#include "Clock.h"
#include "ErrorHook.h"
#include "Publicacao.h"

#include <QTime>

namespace web {

namespace {
// The form posted to online.html for the check; its values are sent as they stand.
Fields checkFields()
{
    return {{QStringLiteral("campo1"), QStringLiteral("1")},
            {QStringLiteral("campo2"), QStringLiteral("2114")},
            {QStringLiteral("MM_insert"), QStringLiteral("form1")}};
}

// Names a record in refusal lines; categories and vehicles add their rotulo.
QString nomeDoRegistro(const WebRecord &r)
{
    switch (r.kind) {
    case WebRecord::Kind::Campeonato: return QStringLiteral("Campeonato %1").arg(r.codigo);
    case WebRecord::Kind::Categoria: return QStringLiteral("Categoria %1 (%2)").arg(r.codigo).arg(r.rotulo);
    case WebRecord::Kind::Evento: return QStringLiteral("Evento %1").arg(r.codigo);
    case WebRecord::Kind::Veiculo: return QStringLiteral("Veiculo %1 (%2)").arg(r.codigo).arg(r.rotulo);
    case WebRecord::Kind::Resultado: return QStringLiteral("Resultado %1").arg(r.codigo);
    }
    return QString();
}
}  // namespace

// Joins the non-zero counts with "; " and appends each refusal on its own line. For example,
// recusados 2 and mudados 1 give "2 registros recusados; 1 registro(s) alterado(s) durante o
// envio, a enviar de novo", then ":\n" and the two lines. The result is empty when everything is
// zero.
QString resumo(const TransferSummary &s)
{
    QStringList partes;
    if (s.recusados == 1)
        partes << QStringLiteral("1 registro recusado");
    else if (s.recusados > 1)
        partes << QStringLiteral("%1 registros recusados").arg(s.recusados);
    if (s.falhas > 0)
        partes << QStringLiteral("%1 registro(s) não enviado(s): o site não respondeu").arg(s.falhas);
    if (s.mudados > 0)
        partes << QStringLiteral("%1 registro(s) alterado(s) durante o envio, a enviar de novo").arg(s.mudados);
    QString texto = partes.join(QStringLiteral("; "));
    if (!s.recusas.isEmpty())
        texto += QStringLiteral(":\n") + s.recusas.join(QLatin1Char('\n'));
    return texto;
}

WebTransfer::WebTransfer(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connection(connectionName), m_site(this)
{
    m_espera.setSingleShot(true);
}

QString WebTransfer::now() const { return clock_source::now().time().toString(QStringLiteral("hh:mm:ss")); }

void WebTransfer::start(const QString &baseAddress, int timeoutMs, const QList<WebRecord> &records,
                        const QString &controleWeb, const TransferOptions &options)
{
    // A second start during a run is ignored.
    if (m_running)
        return;
    m_base = baseAddress;
    m_site.setTimeoutMs(timeoutMs);
    m_records = records;
    m_controle = controleWeb;
    m_options = options;
    m_summary = TransferSummary();
    m_index = -1;
    // With alreadyChecked, the level and identity of an earlier check are reused; otherwise they
    // are cleared and the first due record triggers a check.
    m_checked = options.alreadyChecked;
    if (!m_checked) {
        m_nosso = false;
        m_nivel = 0;
        m_identidade.clear();
    }
    m_cancel = false;
    m_running = true;
    emit progress(0, int(m_records.size()));
    nextRecord();
}

// A 429 on any request: wait as long as the site asks, then do it again.
// False when it was no 429, or one too many in a row.
bool WebTransfer::pausa(const SiteReply &r, int pausas, std::function<void()> again, std::function<void()> abandon)
{
    // pausas counts consecutive 429s for one request; past kPausasSeguidas, a 429 is handled like
    // any other answer.
    if (r.status != 429 || pausas >= kPausasSeguidas)
        return false;
    bool numero = false;
    // Only a number of seconds is understood; a missing or non-numeric Retry-After means 1 s, and
    // the wait is capped at kPausaMaximaSeg.
    int segundos = r.header("Retry-After").trimmed().toInt(&numero);
    if (!numero || segundos < 0)
        segundos = 1;
    segundos = qMin(segundos, kPausaMaximaSeg);
    ++m_summary.pausas;
    // What the site took before the pause is marked now, not after it.
    marcaPendentes();
    emit status(QStringLiteral("O site pediu uma pausa de %1 s; o envio continua em seguida.").arg(segundos));
    // abandon is kept so that a cancel during the wait still moves the caller on; again runs when
    // the timer fires.
    m_abandona = std::move(abandon);
    // Drops the retry of any earlier pause, so only this one fires.
    m_espera.disconnect();
    connect(&m_espera, &QTimer::timeout, this, [this, again] {
        m_abandona = nullptr;
        again();
    });
    // Never a busy loop against a site that says "0".
    m_espera.start(qMax(segundos * 1000, 200));
    return true;
}

void WebTransfer::ask(std::function<void(const SiteReply &)> done, int pausas)
{
    // A 429 repeats the check with pausas + 1 unless the transfer was cancelled; abandon hands
    // done a failed "envio cancelado" reply.
    m_site.post(QUrl(m_base + QStringLiteral("/server/online.html")), formBody(checkFields()),
                [this, done, pausas](const SiteReply &r) {
                    const auto again = [this, done, pausas] { ask(done, pausas + 1); };
                    const auto abandon = [done] {
                        SiteReply cancelada;
                        cancelada.erro = QStringLiteral("envio cancelado");
                        done(cancelada);
                    };
                    if (!m_cancel && pausa(r, pausas, again, abandon))
                        return;
                    if (r.ok) {
                        // The level comes only from a successful check; a site without the header
                        // gets level 0 and only the design's fields.
                        m_nivel = nivelDoSite(r.header("X-Velarda-Site"));
                        m_nosso = m_nivel > 0;
                        // The identity is read once and kept until the next fresh check clears it.
                        if (m_nosso && m_identidade.isEmpty()) {
                            try {
                                m_identidade =
                                    publicacao::identidade(QSqlDatabase::database(m_connection, false));
                            } catch (const VelardaError &e) {
                                // Without its identity the database speaks as
                                // to any site: the design's fields only.
                                emit logLine(now() + QStringLiteral("| ") + e.message());
                                m_nosso = false;
                                m_nivel = 0;
                            }
                        }
                    }
                    done(r);
                });
}

// A standalone check outside a transfer. The level and identity come from this answer alone, and
// the result goes to online and to done.
void WebTransfer::check(const QString &baseAddress, int timeoutMs, std::function<void(bool)> done)
{
    m_base = baseAddress;
    m_site.setTimeoutMs(timeoutMs);
    m_cancel = false;
    m_nosso = false;
    m_nivel = 0;
    m_identidade.clear();
    ask([this, done](const SiteReply &r) {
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
    // m_cancel is set only during a transfer, so cancelling a standalone check just aborts its
    // request.
    m_cancel = m_running;
    // During a pause no request is in flight, so the stored abandon runs instead, and the flow
    // still reaches nextRecord or the check's caller.
    if (m_espera.isActive()) {
        m_espera.stop();
        auto abandona = std::move(m_abandona);
        m_abandona = nullptr;
        if (abandona)
            abandona();
        return;
    }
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
        // The event goes whenever asked: its mark serves the automatic mode.
        if (r.marcado && r.kind != WebRecord::Kind::Evento) {
            emit status(skippedMessage(r));
            continue;
        }
        // The pause count starts over for each record.
        m_pausas = 0;
        if (m_checked)
            postRecord();
        else
            check();
        return;
    }
}

void WebTransfer::check()
{
    emit status(QStringLiteral("CONECTANDO"));
    emit status(QStringLiteral("Aguarde"));
    emit answer(QString());
    emit logCleared();
    ask([this](const SiteReply &r) { checked(r); });
}

void WebTransfer::checked(const SiteReply &r)
{
    // A cancel during the check ends the run through nextRecord, which sets cancelado.
    if (m_cancel) {
        nextRecord();
        return;
    }
    if (r.ok) {
        const QString body = decodeAnswer(r.body);
        emit answer(body);
        emit status(now() + QStringLiteral(" | ") + firstLine(body));
        emit online(true);
        // For example, 1500 ms shows as "00:00:01".
        emit checkDuration(QTime(0, 0).addMSecs(int(r.ms)).toString(QStringLiteral("hh:mm:ss")));
        m_checked = true;
        postRecord();
        return;
    }
    emit logLine(now() + QStringLiteral("| Exception:") + r.erro);
    emit status(now() + QStringLiteral(" : OFFLINE"));
    emit online(false);
    // A failed check counts as a failure of the record it preceded; that record is not posted.
    ++m_summary.falhas;
    if (m_options.stopOnFailure) {
        m_summary.interrompido = true;
        finish();
        return;
    }
    nextRecord();
}

void WebTransfer::postRecord()
{
    const WebRecord &rec = m_records.at(m_index);
    emit answer(QString());
    emit status(startMessage(rec));
    // An empty identity keeps postFields to the design's fields for any other site.
    const Fields fields = postFields(rec, m_controle, m_nosso ? m_identidade : QString(), m_nivel);
    m_site.post(QUrl(m_base + path(rec.kind)), formBody(fields), [this](const SiteReply &r) {
        if (m_cancel) {
            nextRecord();
            return;
        }
        // A 429 posts the same record again. If cancel ends the pause, nextRecord sees m_cancel
        // and finishes.
        if (pausa(
                r, m_pausas,
                [this] {
                    ++m_pausas;
                    postRecord();
                },
                [this] { nextRecord(); }))
            return;
        const WebRecord &rec = m_records.at(m_index);
        const QString body = decodeAnswer(r.body);
        // The site answered but refused, including a 429 past the pause limit. This counts as a
        // refusal, not a failure, and the site stays checked.
        if (!r.ok && r.status >= 400 && r.status < 500) {
            emit answer(body);
            const QString linha = firstLine(body).trimmed();
            // Falls back to the HTTP error text, for example "HTTP 422 ...", when the body has no
            // first line.
            refuse(linha.isEmpty() ? r.erro : linha);
            nextRecord();
            return;
        }
        // Time-outs, network errors, 5xx answers and replies with no status all land here.
        if (!r.ok) {
            emit logLine(QStringLiteral("Exception:") + r.erro);
            ++m_summary.falhas;
            emit status(now() + QStringLiteral(" : OFFLINE"));
            emit online(false);
            // The next record finds out first whether the site is back.
            m_checked = false;
            if (m_options.stopOnFailure) {
                m_summary.interrompido = true;
                finish();
                return;
            }
            nextRecord();
            return;
        }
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
            // Our site says "existe" only for the revision it holds; any other
            // site says it for any copy of the key.
            accept(m_options.markOnExiste || m_nosso);
            break;
        case Answer::Other:
            // An empty first line is reported as "resposta vazia do site".
            refuse(firstLine(body).trimmed());
            break;
        }
        nextRecord();
    });
}

void WebTransfer::refuse(const QString &reason)
{
    const WebRecord &rec = m_records.at(m_index);
    ++m_summary.recusados;
    const QString linha = nomeDoRegistro(rec) + QStringLiteral(": ")
                          + (reason.isEmpty() ? QStringLiteral("resposta vazia do site") : reason);
    m_summary.recusas << linha;
    emit logLine(now() + QStringLiteral("| Recusado: ") + linha);
    emit status(QStringLiteral("Recusado pelo site: ") + linha);
}

// A batch is written once kLoteMarcas indexes are queued or kEsperaMarcasMs has passed since the
// first one. Time is checked only on the next accept, so the last batch waits for a pause or
// finish.
void WebTransfer::accept(bool mark)
{
    if (!mark)
        return;
    if (m_porMarcar.isEmpty())
        m_desdeMarca.start();
    m_porMarcar << m_index;
    if (m_porMarcar.size() >= kLoteMarcas || m_desdeMarca.elapsed() >= kEsperaMarcasMs)
        marcaPendentes();
}

void WebTransfer::marcaPendentes()
{
    // The queue is emptied before the write, so no index is written twice.
    const QList<int> lote = std::exchange(m_porMarcar, {});
    if (lote.isEmpty())
        return;
    QList<WebRecord> registros;
    // These are the records as posted, so marca compares the revision that went out.
    for (int i : lote)
        registros << m_records.at(i);
    QList<bool> feitos;
    try {
        feitos = marca(QSqlDatabase::database(m_connection, false), registros);
    } catch (const VelardaError &) {
        // One mark the database refuses must not cost the others theirs.
        for (int i : lote)
            marcaSozinho(i);
        return;
    }
    for (int k = 0; k < lote.size(); ++k)
        registraMarca(lote.at(k), feitos.value(k));
}

// Marks one record in its own commit; a refusal is counted in falhasMarca and its message kept in
// erroMarca.
void WebTransfer::marcaSozinho(int index)
{
    const WebRecord &rec = m_records.at(index);
    try {
        registraMarca(index, marca(QSqlDatabase::database(m_connection, false), rec));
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

void WebTransfer::registraMarca(int index, bool marcou)
{
    if (!marcou) {
        // Changed while the post was on the wire: the site holds an older
        // revision, the record stays due.
        ++m_summary.mudados;
        return;
    }
    ++m_summary.marcados;
    // The local copy is updated so a later pass over m_records skips it.
    m_records[index].marcado = true;
    emit marked(m_records.at(index));
}

void WebTransfer::finish()
{
    // Pending marks are written before finished is emitted, so marcados and mudados include them.
    marcaPendentes();
    m_running = false;
    emit finished(m_summary);
}

}  // namespace web
