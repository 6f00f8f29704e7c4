/*
 * Finds saved runs in journal entries and renders each one as text: the raw chunks from the run's
 * start to its "salvar" marker, each followed by what a private ControllerProtocol instance makes
 * of it. findRuns scans the markers to bound each run and filters it with a RunQuery. describeRun
 * first replays into a Decoder the incoming bytes from the most recent station start up to the
 * run, so the protocol holds the state it had when the run began, and then prints the run itself.
 * Outgoing chunks are split at '@', and each command is explained by describeCommand's tables,
 * which are built once on first use.
 */
#include "RunExchange.h"

#include "ControllerCommands.h"
#include "ControllerProtocol.h"
#include "Win1252.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <functional>

namespace {

QString markerText(const journal::Entry &e) { return QString::fromUtf8(e.bytes); }

// True for a marker whose text is the word alone or the word followed by a space and arguments; a
// longer word that merely begins with it does not match.
bool isMarker(const journal::Entry &e, const char *word)
{
    return e.direction == journal::Direction::Marker &&
           (e.bytes == word || e.bytes.startsWith(QByteArray(word) + ' '));
}

// With a codigo the car fields are ignored: any lane row whose second value equals it matches, and
// lanes are tried in turn. Otherwise the placa must be non-empty and equal ignoring case, and the
// bateria is checked only when one was given.
bool matches(const QList<journal::SavedLane> &lanes, const RunQuery &q)
{
    for (const journal::SavedLane &l : lanes) {
        if (q.codigo > 0) {
            for (const auto &row : l.rows)
                if (row.second == q.codigo)
                    return true;
            continue;
        }
        if (!q.placa.isEmpty() && l.placa.compare(q.placa, Qt::CaseInsensitive) == 0 &&
            (q.bateria.isEmpty() || l.bateria.compare(q.bateria, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

QString clock(const journal::Entry &e)
{
    // Local time of day with milliseconds, always 12 characters wide, so the direction column
    // after it lines up.
    return QDateTime::fromMSecsSinceEpoch(e.wallMs).toString(QStringLiteral("hh:mm:ss.zzz"));
}

// The current-run values, by the column they are saved into.
struct Field {
    const char *name;
    std::function<QString(const LaneValues &)> get;
};

// Built once on first call. Values are compared as formatted text, so a change below the shown
// decimals (3 for times, 2 for most speeds) is not reported as an effect.
const QList<Field> &fields()
{
    static const QList<Field> all = {
        {"REACAO", [](const LaneValues &v) { return QString::number(v.REACAO, 'f', 3); }},
        {"TPES", [](const LaneValues &v) { return QString::number(v.TPES, 'f', 3); }},
        {"T50", [](const LaneValues &v) { return QString::number(v.T50, 'f', 3); }},
        {"T100", [](const LaneValues &v) { return QString::number(v.T100, 'f', 3); }},
        {"TVEL_FINAL", [](const LaneValues &v) { return QString::number(v.TVEL_FINAL, 'f', 3); }},
        {"TPISTA", [](const LaneValues &v) { return QString::number(v.TPISTA, 'f', 3); }},
        {"TFINAL", [](const LaneValues &v) { return QString::number(v.TFINAL, 'f', 3); }},
        {"VEL_FINAL", [](const LaneValues &v) { return QString::number(v.VEL_FINAL, 'f', 2); }},
        {"VEL_PARC1", [](const LaneValues &v) { return QString::number(v.VEL_PARC1, 'f', 2); }},
        {"VEL_PARC2", [](const LaneValues &v) { return QString::number(v.VEL_PARC2, 'f', 2); }},
        {"VEL_INICIAL", [](const LaneValues &v) { return QString::number(v.VEL_INICIAL); }},
        {"queimou", [](const LaneValues &v) { return v.queimou; }},
    };
    return all;
}

QString buttonsText(const StartButtons &b)
{
    // A caption gets the mark only when its button is disabled.
    return QStringLiteral("botões: %1%2, %3%4")
        .arg(b.alinharCaption, b.alinharEnabled ? QString() : QStringLiteral(" (desabilitado)"), b.largadaCaption,
             b.largadaEnabled ? QString() : QStringLiteral(" (desabilitado)"));
}

// Reads a chunk with the station's protocol and writes down, message by
// message, what the station did with it.
class Decoder {
public:
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    // Signals emitted while a message is open become its effects; the lane values are snapshotted
    // at messageRead so close() can list what changed.
    Decoder()
    {
        // The replay must not write to the protocol's run log on disk.
        m_p.runLog().setDiskAllowed(false);
        QObject::connect(&m_p, &ControllerProtocol::messageRead, [this](const QString &m, bool notice) {
            // A new message closes the previous one first, so each effect lands on the latest
            // message read.
            close();
            m_open = true;
            m_message = m;
            m_notice = notice;
            m_a = m_p.laneA();
            m_b = m_p.laneB();
        });
        QObject::connect(&m_p, &ControllerProtocol::hubMessage, [this](const QString &k, const QString &v) {
            effect(QStringLiteral("hub %1:%2@").arg(k, v));
        });
        QObject::connect(&m_p, &ControllerProtocol::hubBareMessage,
                         [this](const QString &k) { effect(QStringLiteral("hub %1@").arg(k)); });
        QObject::connect(&m_p, &ControllerProtocol::command, [this](const QString &c) {
            effect(QStringLiteral("a estação responde \"%1\"").arg(c));
        });
        QObject::connect(&m_p, &ControllerProtocol::buttonsChanged, [this] { effect(buttonsText(m_p.buttons())); });
        QObject::connect(&m_p, &ControllerProtocol::errorOccurred,
                         [this](const QString &e) { effect(QStringLiteral("ERRO: ") + e); });
        QObject::connect(&m_p, &ControllerProtocol::statusPanelText, [this](int, const QString &t) {
            // Only remembered here; it is reported when a "versao:" message closes.
            m_versao = t;
        });
        QObject::connect(&m_p, &ControllerProtocol::autoStartChanged, [this](int item) {
            effect(item == 0 ? QStringLiteral("largada automática") : QStringLiteral("largada manual"));
        });
    }

    // The station's reading of the chunk: one line per message framed in it.
    QStringList feed(const QByteArray &bytes)
    {
        m_out.clear();
        m_p.feed(bytes);
        // A message still open at the end of the chunk is closed here, so its line belongs to this
        // chunk and signals from later chunks are not attached to it.
        close();
        return m_out;
    }

private:

    void effect(const QString &text)
    {
        // Signals before the first message, or after the chunk closed it, are dropped.
        if (m_open)
            m_effects << text;
    }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        // Diffs each lane against the snapshot taken when the message was read; for example, T50
        // going from 0.000 to 1.234 yields "T50 A = 1.234".
        for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
            const LaneValues &before = l == QLatin1Char('A') ? m_a : m_b;
            const LaneValues &after = m_p.lane(l);
            for (const Field &f : fields())
                if (f.get(before) != f.get(after))
                    m_effects << QStringLiteral("%1 %2 = %3").arg(QLatin1String(f.name), l, f.get(after));
        }
        if (m_message.startsWith(QLatin1String("versao:")))
            m_effects << QStringLiteral("versão do controlador %1").arg(m_versao);
        // A notice's own line feed ends an empty or repeated line: no news.
        if (!m_notice && m_effects.isEmpty() && (m_message.isEmpty() || m_message == m_lastNotice))
            return;
        // Remembering the last notice lets a later plain message with the same text and no effects
        // be skipped above; any other message shown forgets it.
        if (m_notice)
            m_lastNotice = m_message;
        else
            m_lastNotice.clear();
        QString head = m_notice ? QStringLiteral("aviso \"%1\"").arg(m_message)
                                : QStringLiteral("mensagem \"%1\"").arg(m_message);
        // For example: mensagem "x": T50 A = 1.234; a estação responde "y", or mensagem "x" (sem
        // efeito).
        m_out << head + (m_effects.isEmpty() ? QStringLiteral(" (sem efeito)")
                                             : QStringLiteral(": ") + m_effects.join(QStringLiteral("; ")));
        m_effects.clear();
    }

    ControllerProtocol m_p;
    // True between messageRead and close(); it gates effect().
    bool m_open = false;
    bool m_notice = false;
    QString m_message;
    QString m_lastNotice;
    QString m_versao;
    QStringList m_effects;
    QStringList m_out;
    // Lane values as they were when the open message was read.
    LaneValues m_a, m_b;
};

}  // namespace

QStringList journalFiles(const QString &folder)
{
    QStringList files;
    // Recurses into subfolders, for example one per event.
    QDirIterator it(folder, {QStringLiteral("*.vjr")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // yyyy-mm-dd names: the file name orders the days.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        // Equal names (the same day in two folders) fall back to the full path, so the order is
        // stable.
        const QString na = QFileInfo(a).fileName(), nb = QFileInfo(b).fileName();
        return na != nb ? na < nb : a < b;
    });
    return files;
}

QList<FoundRun> findRuns(const QString &file, const QList<journal::Entry> &entries, const RunQuery &query)
{
    QList<FoundRun> found;
    int start = 0;  // after the last run saved, or the last "Nova Largada"
    for (int i = 0; i < entries.size(); ++i) {
        const journal::Entry &e = entries.at(i);
        // The start marker itself is kept inside the run's range.
        if (isMarker(e, journal::marker::kNovaLargada) || isMarker(e, journal::marker::kEstacaoIniciada)) {
            start = i;
            continue;
        }
        if (!isMarker(e, journal::marker::kSalvar))
            continue;
        QList<journal::SavedLane> lanes;
        // A marker that fails to parse is never reported.
        if (journal::parseSalvar(markerText(e), &lanes) && matches(lanes, query))
            found << FoundRun{file, i, start, lanes};
        // Set even when nothing matched, so the next run begins after this save.
        start = i + 1;
    }
    return found;
}

QString describeCommand(const QString &c)
{
    // Both tables are built once, on first call; exact matches are tried before prefixes.
    static const QList<QPair<QString, QString>> exact = [] {
        QList<QPair<QString, QString>> t = {
            {cmd::reler(), QStringLiteral("pede ao controlador o seu estado")},
            {cmd::check(), QStringLiteral("verifica os sensores (check)")},
            {cmd::alinhar(), QStringLiteral("arma a árvore (alinhar)")},
            {cmd::start(), QStringLiteral("dá a largada")},
            {cmd::stop(), QStringLiteral("interrompe a largada")},
            {cmd::fechaPista(), QStringLiteral("fecha a pista")},
            {cmd::startAuto(), QStringLiteral("largada automática")},
            {cmd::startManual(), QStringLiteral("largada manual")},
            {cmd::placar(true), QStringLiteral("placares mostram os tempos")},
            {cmd::placar(false), QStringLiteral("placares não mostram os tempos")},
            {cmd::largadaAnswer(), QStringLiteral("resposta ao aviso Alinhar")},
        };
        // Labels are paired with the indices 0..3 and 0..2 passed to cmd::treeMode and
        // cmd::brilho.
        const char *modes[] = {"PRO", "DRAG", "HANDICAP", "OUTLAW"};
        for (int m = 0; m < 4; ++m)
            t.append({cmd::treeMode(m), QStringLiteral("árvore %1").arg(QLatin1String(modes[m]))});
        const char *brilhos[] = {"100%", "30%", "10%"};
        for (int b = 0; b < 3; ++b)
            t.append({cmd::brilho(b), QStringLiteral("brilho dos placares %1").arg(QLatin1String(brilhos[b]))});
        return t;
    }();
    for (const auto &[text, meaning] : exact)
        if (c == text)
            return meaning;
    struct Prefix {
        QString key;
        QString meaning;
    };
    static const QList<Prefix> prefixes = [] {
        QList<Prefix> t;
        for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
            // Keys are the commands with an empty value, minus their last character, which leaves
            // the part before the value.
            t.append({cmd::carNumber(l, QString()).chopped(1), QStringLiteral("placar %1, número do carro").arg(l)});
            t.append({cmd::categoryText(l, QString()).chopped(1), QStringLiteral("placar %1, categoria").arg(l)});
            t.append({cmd::timeLine(l, QString()).chopped(1), QStringLiteral("placar %1, tempo").arg(l)});
            t.append({cmd::speedLine(l, QString()).chopped(1), QStringLiteral("placar %1, velocidade").arg(l)});
            // The zero-valued command loses two trailing characters here instead of one.
            t.append({cmd::tmpDial(l, 0).chopped(2), QStringLiteral("atraso da pista %1 (ms)").arg(l)});
        }
        t.append({cmd::tmrLamp(0).chopped(2), QStringLiteral("tempo das lâmpadas (ms)")});
        return t;
    }();
    // The first key that begins the command wins, and only commands ending in '@' are considered.
    for (const Prefix &p : prefixes)
        if (c.startsWith(p.key) && c.endsWith(QLatin1Char('@'))) {
            // The value is what lies between the key and the final '@'.
            const QString value = c.mid(p.key.size()).chopped(1);
            // An empty value reads as blanking: "placar A, tempo" becomes "placar A apagado"; a
            // meaning without a comma is kept whole.
            return value.isEmpty() ? p.meaning.section(QLatin1Char(','), 0, 0) + QStringLiteral(" apagado")
                                   : QStringLiteral("%1 \"%2\"").arg(p.meaning, value);
        }
    return QStringLiteral("comando desconhecido");
}

QString describeRun(const FoundRun &run, const QList<journal::Entry> &entries, int skippedLines)
{
    QStringList out;
    // salvarIndex must be a valid index into the same entries that findRuns was given.
    const journal::Entry &saved = entries.at(run.salvarIndex);
    out << QStringLiteral("Diário: %1").arg(QDir::toNativeSeparators(run.file));
    out << QStringLiteral("Largada salva em %1")
               .arg(QDateTime::fromMSecsSinceEpoch(saved.wallMs).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")));
    for (const journal::SavedLane &l : run.lanes) {
        QStringList rows;
        for (const auto &r : l.rows)
            rows << QStringLiteral("%1 %2").arg(r.first).arg(r.second);
        out << QStringLiteral("  Pista %1: carro %2, bateria %3 (%4)").arg(l.lane).arg(l.placa, l.bateria,
                                                                                     rows.join(QStringLiteral(", ")));
    }
    if (skippedLines > 0)
        out << QStringLiteral("  %1 linha(s) incompleta(s) do diário ignorada(s) (fim cortado por queda de energia?)")
                   .arg(skippedLines);
    out << QString();

    // The protocol's state at the run's start comes from everything the
    // station read since it started.
    Decoder decoder;
    int from = 0;
    // Searches backwards from the run's first entry, inclusive; with no station-start marker the
    // replay begins at entry 0.
    for (int i = run.firstIndex; i >= 0; --i)
        if (entries.at(i).direction == journal::Direction::Marker &&
            entries.at(i).bytes.startsWith(journal::marker::kEstacaoIniciada)) {
            from = i;
            break;
        }
    // Only incoming chunks drive the protocol; the lines it produces here are discarded.
    for (int i = from; i < run.firstIndex; ++i)
        if (entries.at(i).direction == journal::Direction::In)
            decoder.feed(entries.at(i).bytes);

    // 19 spaces: the 12-character clock, two spaces, "in" and three spaces, so decoded lines start
    // under the bytes column.
    const QString pad(14 + 5, QLatin1Char(' '));
    for (int i = run.firstIndex; i <= run.salvarIndex; ++i) {
        const journal::Entry &e = entries.at(i);
        // The bytes are escaped for display; the decoder still gets the raw bytes.
        const QString bytes = QString::fromLatin1(journal::escape(e.bytes));
        switch (e.direction) {
        case journal::Direction::In:
            out << QStringLiteral("%1  in   %2").arg(clock(e), bytes);
            for (const QString &d : decoder.feed(e.bytes))
                out << pad + QStringLiteral("= ") + d;
            break;
        case journal::Direction::Out: {
            out << QStringLiteral("%1  out  %2").arg(clock(e), bytes);
            QString text = win1252::decode(e.bytes);
            // Commands end in "@"; the answer to "Alinhar" has none.
            QStringList commands;
            qsizetype at = 0;
            // For "a@b@x" the pieces are "a@", "b@" and "x": each piece keeps its '@', and a
            // trailing rest without one becomes its own piece.
            while (at < text.size()) {
                const qsizetype end = text.indexOf(QLatin1Char('@'), at);
                commands << (end < 0 ? text.mid(at) : text.mid(at, end - at + 1));
                at = end < 0 ? text.size() : end + 1;
            }
            for (const QString &c : commands)
                out << pad + QStringLiteral("> %1: %2").arg(c, describeCommand(c));
            break;
        }
        case journal::Direction::Marker:
            out << QStringLiteral("%1  ---  %2").arg(clock(e), markerText(e));
            break;
        }
    }
    // Ends with a newline so that runs joined by the caller stay on separate lines.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
