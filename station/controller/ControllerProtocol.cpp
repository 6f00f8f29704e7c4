/*
 * Turns the controller's byte stream into run state. feed decodes each byte through a Windows-1252
 * table into a buffer. A notice is acted on the moment the buffer equals an entry of the shared
 * notice table; a value message is handled at its line feed by onLine and applyValue. applyValue
 * finds the lane and value kind, stores the number in that lane's LaneValues and mirrors it into
 * LiveDisplay, hub and monitor signals, while onNotice drives the start sequence. largada zeroes
 * the values a start replaces and fim picks the winner, and button changes go through
 * changeButtons, so buttonsChanged is emitted only for a real difference.
 */
#include "ControllerProtocol.h"

#include "Clock.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "RunOutcome.h"
#include "Win1252.h"

#include <cmath>

// Each recognised notice text maps to one of these; all sensor texts share Sensor, and its handler
// rereads the buffer to tell which sensor it was.
enum class ControllerProtocol::Notice {
    Fim,
    ModoPro,
    ModoDrag,
    ModoHandicap,
    ModoOutlaw,
    StartAuto,
    StartManual,
    Stop,
    Sensor,
    SysOK,
    NaoAlinhar,
    Alinhar,
    PistaFechadaOn,
    PistaFechadaOff,
    RecebeuStop,
    DesligouLampadas,
    Largada,
};

namespace {

// feed tests this prefix before the notice lookup, so a version line is never looked up as a
// notice.
const QString kVersao = QStringLiteral("versao:");
// Longer than every notice: past it the buffer can only be a value message.
constexpr int kLongestNotice = 20;

// Windows-1252 for every byte, built once: a read goes through here byte by byte.
struct ByteTable {
    // Indexed by the byte's unsigned value.
    QChar chars[256];
    ByteTable()
    {
        // Every byte value once, in order; the loop below takes position b of the decoded text as
        // byte b's character, which relies on the decode giving one character per byte.
        char all[256];
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = win1252::decode(all, 256);
        for (int b = 0; b < 256; ++b)
            chars[b] = text.at(b);
    }
};

const ByteTable &byteTable()
{
    // A function-local static: built on the first call only, and C++ makes that first
    // initialisation thread-safe.
    static const ByteTable table;
    return table;
}

// The controller writes digits with an optional decimal point; the original
// reading refused anything else (a comma included), and so do we.
bool readValue(const QString &text, double *value)
{
    // A comma is refused before the decimal reader sees it, and the output is set to 0 so the
    // caller never reads an unset value.
    if (text.contains(QLatin1Char(','))) {
        *value = 0;
        return false;
    }
    bool ok = false;
    *value = fmt::readDecimal(text, &ok);
    return ok;
}

// Rounds to three decimals through fmt::roundTo, the precision the lap times are stored with.
double round3(double v) { return fmt::roundTo(v, 3); }

// The check button after a start or an abort depends on the controller's kind.
void captionByKind(StartButtons &b, bool newer)
{
    // Newer kind gives "Check" with image 12, older gives "Alinhar" with image 7.
    b.alinharCaption = newer ? QStringLiteral("Check") : QStringLiteral("Alinhar");
    b.alinharImage = newer ? 12 : 7;
}

// Builds control and key names from a prefix and the lane letter, e.g. name("lbl50", 'A') is
// "lbl50A".
QString name(const char *prefix, QChar lane) { return QLatin1String(prefix) + lane; }
}  // namespace

// Built once: every protocol shares the table (a fuzzing run makes millions).
const QHash<QString, ControllerProtocol::Notice> &ControllerProtocol::noticeTable()
{
    // Filled by an immediately called lambda, so the table exists complete before any lookup.
    static const QHash<QString, Notice> table = [] {
        QHash<QString, Notice> t;
        const std::pair<const char *, Notice> fixed[] = {
            {"fim", Notice::Fim},
            {"MODO-PRO", Notice::ModoPro},
            {"MODO-DRAG", Notice::ModoDrag},
            {"MODO-Handicap", Notice::ModoHandicap},
            {"MODO-OUTLAW", Notice::ModoOutlaw},
            {"START-AUTO", Notice::StartAuto},
            {"START-MANUAL", Notice::StartManual},
            {"stop", Notice::Stop},
            {"SysOK", Notice::SysOK},
            {"nao_alinhar", Notice::NaoAlinhar},
            {"Alinhar", Notice::Alinhar},
            {"PistaFechadaON", Notice::PistaFechadaOn},
            {"PistaFechadaOFF", Notice::PistaFechadaOff},
            {"recebeu_stop", Notice::RecebeuStop},
            {"DesligouLampadas", Notice::DesligouLampadas},
            {"Largada", Notice::Largada},
        };
        for (const auto &[text, notice] : fixed)
            t.insert(QLatin1String(text), notice);
        // Each of these nineteen sensor ids gets both a "-HIGH" and a "-LOW" entry, e.g.
        // "e_AJ-LOW", all mapped to Sensor.
        for (const char *s : {"APS", "e_AA", "e_AB", "e_AC", "e_AD", "e_AE", "e_AF", "e_AG", "e_AI",
                              "e_AJ", "BPS", "e_BA", "e_BB", "e_BC", "e_BD", "e_BF", "e_BG", "e_BI",
                              "e_BJ"}) {
            t.insert(QLatin1String(s) + QLatin1String("-HIGH"), Notice::Sensor);
            t.insert(QLatin1String(s) + QLatin1String("-LOW"), Notice::Sensor);
        }
        // The design gives sensor BE of lane B no return to its idle colour.
        t.insert(QStringLiteral("e_BE-HIGH"), Notice::Sensor);
        return t;
    }();
    return table;
}

// Copying the shared table is cheap because QHash is implicitly shared; the entries are never
// written, so it is never detached.
ControllerProtocol::ControllerProtocol(QObject *parent) : QObject(parent), m_notices(noticeTable())
{
    // Room for a typical message, so appending byte by byte does not reallocate.
    m_buffer.reserve(64);
}

QString ControllerProtocol::stamp() const
{
    return clock_source::now().toString(QStringLiteral("hh:mm:ss"));
}

void ControllerProtocol::feed(const char *data, qsizetype size)
{
    const ByteTable &table = byteTable();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        // A line feed ends a value message: the text is handed on after the buffer is emptied, and
        // the overflow note is re-armed so the next over-long line is logged again.
        if (byte == 10) {
            const QString message = m_buffer;
            m_buffer.clear();
            m_overflowLogged = false;
            onLine(message);
            continue;
        }
        // A carriage return is not stored; it only clears the diagnostic view.
        if (byte == 13) {
            emit diagnosticCleared();
            continue;
        }
        // A full buffer drops every further byte until the next line feed, and only the first drop
        // of that line is logged.
        if (m_buffer.size() >= kMaxBuffer) {
            if (!m_overflowLogged) {
                m_overflowLogged = true;
                m_log.add(QStringLiteral("Mensagem do controlador sem fim de linha passou de %1 "
                                         "caracteres: o excesso foi descartado")
                              .arg(kMaxBuffer));
            }
            continue;
        }
        m_buffer.append(table.chars[byte]);
        // The version is followed byte by byte, however long the firmware's
        // text ("4.5 build 2024-05-01"): it is not a notice to look up.
        if (m_buffer.startsWith(kVersao)) {
            m_versao = m_buffer.mid(kVersao.size());
            emit statusPanelText(3, m_versao);
            continue;
        }
        // Past 20 characters no notice can match, so the hash lookup is skipped.
        if (m_buffer.size() > kLongestNotice)
            continue;
        // The lookup runs after each byte, so a notice acts before any line feed; the buffer is
        // not cleared here, so the same text also reaches onLine at its line feed unless the
        // handler clears it.
        const auto it = m_notices.constFind(m_buffer);
        if (it != m_notices.constEnd()) {
            emit messageRead(m_buffer, true);
            onNotice(*it);
        }
    }
}

void ControllerProtocol::onLine(const QString &message)
{
    // The raw exchange hears the line before any of its effects.
    emit messageRead(message, false);
    // E.g. "12:03:05#RA0.512": the clock stamp, a hash and the message as received.
    const QString line = stamp() + QLatin1Char('#') + message;
    emit diagnosticLine(line);
    m_log.addRaw(line);
    applyValue(message);
}

// The message is logged before the signal, so the run log has it even if a slot reacts by
// throwing.
void ControllerProtocol::fail(const QString &message)
{
    // The error hook would put this in the status bar and the run log; the
    // log is ours, so the signal is left for the status bar only.
    m_log.addRaw(message);
    emit errorOccurred(message);
}

void ControllerProtocol::applyValue(const QString &message)
{
    // A jump start carries no value: the lane letter is the second character.
    if (message == QLatin1String("QA") || message == QLatin1String("QB")) {
        const QChar l = message.at(1);
        lane(l).queimou = QStringLiteral("S");
        m_display.setLamp(name("spQ", l), LiveDisplay::red);
        m_display.setText(name("lblStatus", l), QStringLiteral("Queimou"));
        emit hubMessage(name("status", l), QStringLiteral("Queimou"));
        emit monitorUpdate(message);
        return;
    }
    // Shorter messages cannot hold a key letter and a lane.
    if (message.size() < 2)
        return;

    const QChar c0 = message.at(0);
    const QChar c1 = message.at(1);
    QChar l;
    QChar kind;
    int keyLength = 2;
    // Three-letter speed keys: "VBA123.4" gives kind 'b', lane A and raw text "123.4".
    if (c0 == QLatin1Char('V') && message.size() >= 3 &&
        (c1 == QLatin1Char('A') || c1 == QLatin1Char('B') || c1 == QLatin1Char('C')) &&
        (message.at(2) == QLatin1Char('A') || message.at(2) == QLatin1Char('B'))) {
        kind = c1.toLower();  // a, b, c: final speed and the two partial speeds
        l = message.at(2);
        keyLength = 3;
    } else if ((c0 == QLatin1Char('A') || c0 == QLatin1Char('B')) && c1 == QLatin1Char('J')) {
        kind = QLatin1Char('J');
        l = c0;
    } else if ((c1 == QLatin1Char('A') || c1 == QLatin1Char('B')) &&
               QStringLiteral("RPLCTF").contains(c0)) {
        kind = c0;
        l = c1;
    } else {
        return;  // no row: the run log already has it
    }

    const bool isA = l == QLatin1Char('A');
    const QString raw = message.mid(keyLength);
    LaneValues &v = lane(l);

    // The fields that showed the value text before it was read keep showing
    // it when the reading fails.
    QString rawField;
    // Reaction and 60 ft show their raw text only on lane B; lane A's fields are written only
    // after a successful read.
    switch (kind.unicode()) {
    case 'R': if (!isA) rawField = QStringLiteral("lblRB"); break;
    case 'P': if (!isA) rawField = QStringLiteral("lblPB"); break;
    case 'L': rawField = name("lbl50", l); break;
    case 'C': rawField = name("lbl100", l); break;
    case 'T': rawField = name("lblV", l); break;
    case 'J': rawField = name("lblPista", l); break;
    case 'F': rawField = name("lblF", l); break;
    default: break;
    }
    if (!rawField.isEmpty())
        m_display.setText(rawField, raw);

    double x = 0;
    // On a failed read the lane's stored value is left as it was; only the raw text shown above
    // changes.
    if (!readValue(raw, &x)) {
        fail(QStringLiteral("'%1' não é um valor numérico válido (mensagem do controlador \"%2\")")
                 .arg(raw, message));
        return;
    }

    // The hub is sent the display's text for the field, so it carries the formatting just written,
    // not the raw value.
    auto hub = [this](const QString &key, const QString &field) {
        emit hubMessage(key, m_display.text(field));
    };

    switch (kind.unicode()) {
    case 'R': {
        v.REACAO = x;
        const QString field = name("lblR", l);
        // Lane A shows the formatted number, lane B keeps the controller's own text.
        m_display.setText(field, isA ? fmt::pointForm(x) : raw);
        hub(name("R", l), field);
        emit monitorUpdate(name("R", l));
        break;
    }
    case 'P': {
        v.TPES = x;
        const QString field = name("lblP", l);
        // Without a rolling start the key is a plain 60 ft time.
        if (!m_largLancada) {
            m_display.setText(field, fmt::pointForm(x));
        } else if (v.TPES > 0 && v.REACAO > 0) {
            // Rolling start: the 60 ft key carries the time through a 10 m trap.
            const double speed = 10.0 / v.TPES * 3.6;
            v.VEL_INICIAL = fmt::wholeNumber(speed);  // halves to even
            // Only lane A's field shows the speed; lane B's keeps the raw text written before the
            // read.
            if (isA)
                m_display.setText(field, QString::number(v.VEL_INICIAL));
            if (m_velMaxLancado < v.VEL_INICIAL) {
                v.queimou = QStringLiteral("S");
                m_display.setText(name("lblStatus", l), QStringLiteral("Queimou"));
            }
        }
        hub(name("P", l), field);
        emit monitorUpdate(name("P", l));
        break;
    }
    case 'L': {
        // Stored rounded to three decimals, but shown from the unrounded reading.
        v.T50 = round3(x);
        const QString field = name("lbl50", l);
        m_display.setText(field, fmt::pointForm(x));
        hub(name("L", l), field);
        emit monitorUpdate(name("L", l));
        break;
    }
    case 'C': {
        // Lane A stores and shows the value unrounded; lane B rounds the stored value and shows
        // the formatted one.
        v.T100 = isA ? x : round3(x);
        const QString field = name("lbl100", l);
        m_display.setText(field, isA ? raw : fmt::pointForm(x));
        hub(name("C", l), field);
        emit monitorUpdate(name("C", l));
        break;
    }
    // The final-speed time is stored and shown but goes to neither the hub nor the monitors.
    case 'T':
        v.TVEL_FINAL = round3(x);
        m_display.setText(name("lblV", l), fmt::pointForm(x));
        break;
    case 'J':
        // The received flag makes lane B's total show this time instead of one worked out from it.
        v.TPISTA = x;
        (isA ? m_pistaRecebidaA : m_pistaRecebidaB) = true;
        hub(name("TP", l), name("lblPista", l));
        // Lane A's scoreboard timer starts with its track time; lane B's starts with its total
        // below.
        if (isA && m_totalPlacar == QLatin1String("S"))
            emit startTotalPlacarTimer(l);
        break;
    case 'a': {
        // Readings under 5 are stored and shown as zero: 4.9 becomes 0, 5.0 stays 5.0.
        v.VEL_FINAL = x < 5 ? 0 : x;
        const QString field = name("lblV", l);
        m_display.setText(field, fmt::speedForm(v.VEL_FINAL));
        hub(name("V", l), field);
        emit monitorUpdate(name("VA", l));
        break;
    }
    case 'b': {
        v.VEL_PARC1 = x < 5 ? 0 : x;
        const QString field = name("lblVB", l);
        m_display.setText(field, fmt::speedForm(v.VEL_PARC1));
        hub(name("VB", l), field);
        break;
    }
    case 'c': {
        // The second partial speed is stored as read, with no floor under 5.
        v.VEL_PARC2 = x;
        const QString field = name("lblVC", l);
        m_display.setText(field, fmt::speedForm(x));
        hub(name("VC", l), field);
        break;
    }
    case 'F': {
        v.TFINAL = isA ? x : round3(x);
        const QString field = name("lblF", l);
        m_display.setText(field, fmt::liveMinutesForm(v.TFINAL));
        hub(name("F", l), field);
        if (!isA) {
            // Lane B's track time is the received BJ value, or else total minus reaction: 10.250 -
            // 0.450 shows 9.800.
            m_display.setText(QStringLiteral("lblPistaB"),
                              fmt::pointForm(m_pistaRecebidaB ? v.TPISTA : v.TFINAL - v.REACAO));
            hub(QStringLiteral("TPB"), QStringLiteral("lblPistaB"));
            // Lane B's final speed is sent again after its total, read back from its field.
            hub(QStringLiteral("VB"), QStringLiteral("lblVB"));
            if (m_totalPlacar == QLatin1String("S"))
                emit startTotalPlacarTimer(l);
        }
        emit monitorUpdate(name("F", l));
        break;
    }
    default:
        break;
    }
}

void ControllerProtocol::onNotice(Notice notice)
{
    switch (notice) {
    case Notice::Fim:
        fim();
        break;
    case Notice::ModoPro:
        m_display.setText(QStringLiteral("lblTreeMode"), QStringLiteral("PRO"));
        break;
    case Notice::ModoDrag:
        m_display.setText(QStringLiteral("lblTreeMode"), QStringLiteral("DRAG"));
        break;
    case Notice::ModoHandicap:
        m_display.setText(QStringLiteral("lblTreeMode"), QStringLiteral("HANDICAP"));
        break;
    case Notice::ModoOutlaw:
        m_display.setText(QStringLiteral("lblTreeMode"), QStringLiteral("OUTLAW"));
        break;
    case Notice::StartAuto:
        autoStart(0, QStringLiteral("START-AUTO@"));
        break;
    case Notice::StartManual:
        autoStart(1, QStringLiteral("START-MANUAL@"));
        break;
    case Notice::Stop:
        // The run ends here; writing the run log may throw, and any exception becomes an error
        // message rather than leaving the slot.
        m_emCurso = false;
        changeButtons([](StartButtons &b) {
            b.alinharEnabled = true;
            b.alinharCaption = QStringLiteral("Check");
            b.alinharImage = 12;
        });
        try {
            writeRunLogFile();
        } catch (...) {
            fail(errorhook::describeCurrentException());
        }
        break;
    case Notice::Sensor:
        // The notice does not say which sensor; the buffer still holds the exact text, since the
        // lookup has just matched it.
        sensor(m_buffer);
        break;
    case Notice::SysOK:
        changeButtons([](StartButtons &b) {
            b.alinharEnabled = true;
            b.largadaEnabled = false;
        });
        break;
    case Notice::NaoAlinhar:
        changeButtons([](StartButtons &b) {
            b.alinharEnabled = true;
            b.alinharImage = 7;
            b.largadaEnabled = false;
        });
        break;
    case Notice::Alinhar:
        changeButtons([](StartButtons &b) {
            b.alinharCaption = QStringLiteral("Abortar");
            b.alinharImage = 1;
            b.largadaEnabled = true;
            b.largadaCaption = QStringLiteral("Largada");
        });
        emit hubMessage(QStringLiteral("Alinhar"), QStringLiteral("s"));
        // Emptied so that the line feed after "Alinhar" hands onLine an empty line, not the notice
        // again.
        m_buffer.clear();
        emit command(QStringLiteral("Largada"));
        // Every lamp but the blue one goes dark, and the blue one is then lit.
        setLampsDark(false);
        m_display.setLamp(QStringLiteral("spAzul"), LiveDisplay::blue);
        emit monitorUpdate(QStringLiteral("Alinhar"));
        emit diagnosticLine(stamp() + QStringLiteral("#Alinhar!"));
        break;
    case Notice::PistaFechadaOn:
    case Notice::PistaFechadaOff: {
        changeButtons([](StartButtons &b) {
            b.largadaEnabled = true;
            b.largadaCaption = QStringLiteral("Abortar");
            b.alinharEnabled = false;
        });
        // Track closed shows "PISTA"/"FECHADA" on the scoreboards; reopened clears them and
        // restores the lane texts.
        if (notice == Notice::PistaFechadaOn) {
            emit hubMessage(QStringLiteral("Pista_Fechada"), QStringLiteral("s"));
            emit command(QStringLiteral("XAPISTA@"));
            emit command(QStringLiteral("XBFECHADA@"));
        } else {
            emit command(QStringLiteral("XA@"));
            emit command(QStringLiteral("XB@"));
            emit command(QStringLiteral("YAKIV@"));
            emit command(QStringLiteral("YBMOREV@"));
        }
        break;
    }
    case Notice::RecebeuStop: {
        m_emCurso = false;
        // Worked out once, outside the lambda, and captured by value.
        const bool newer = isNewerController();
        changeButtons([newer](StartButtons &b) {
            b.alinharEnabled = true;
            b.largadaEnabled = false;
            b.largadaCaption = QStringLiteral("Largada");
            captionByKind(b, newer);
        });
        break;
    }
    case Notice::DesligouLampadas:
        changeButtons([](StartButtons &b) {
            b.largadaEnabled = true;
            b.largadaCaption = QStringLiteral("Abortar");
        });
        break;
    case Notice::Largada:
        largada();
        break;
    }
}

void ControllerProtocol::setLampsDark(bool withBlue)
{
    // The ambers, the jump lamps and the two lamps after the ambers; the blue one only on request.
    for (const char *shape :
         {"spQA", "spQB", "spAA1", "spAA2", "spAA3", "spAB1", "spAB2", "spAB3", "spVEA", "spVEB"})
        m_display.setLamp(QLatin1String(shape), LiveDisplay::dark);
    if (withBlue)
        m_display.setLamp(QStringLiteral("spAzul"), LiveDisplay::dark);
}

void ControllerProtocol::fim()
{
    // Emptied so "fim" is not passed on again at its line feed.
    m_buffer.clear();
    m_emCurso = false;
    changeButtons([](StartButtons &b) {
        b.alinharCaption = QStringLiteral("Alinhar");
        b.alinharImage = 7;
    });
    setLampsDark(true);
    // A lane whose total never came has not finished and cannot win; a jump
    // start cannot either. The minimum-time check comes only with the save,
    // where the hub learns of a disqualification.
    const auto resultado = [](const LaneValues &v) {
        outcome::Lane l;
        l.carro = v.carro;
        l.status = v.queimou == QLatin1String("S") ? QStringLiteral("Queimou") : QString();
        l.total = v.TFINAL;
        l.dialMs = v.dialMs;
        return l;
    };
    // A null letter means no winner, and no "Ganha" message is sent; otherwise e.g. "GanhaA".
    const QChar vencedor = outcome::vencedor(resultado(m_a), resultado(m_b));
    if (!vencedor.isNull())
        emit hubMessage(QStringLiteral("Ganha") + vencedor, QStringLiteral("s"));
    emit monitorUpdate(QStringLiteral("fim"));
    emit diagnosticLine(stamp() + QStringLiteral("#FIM!"));
}

void ControllerProtocol::largada()
{
    const bool newer = isNewerController();
    changeButtons([newer](StartButtons &b) {
        captionByKind(b, newer);
        b.largadaEnabled = false;
    });
    if (newer)
        emit hubMessage(QStringLiteral("Largada"), QStringLiteral("s"));
    // The bare "Largada@" is sent for either kind; the keyed one only for the newer kind.
    emit hubBareMessage(QStringLiteral("Largada"));

    m_display.setLamp(QStringLiteral("spAA1"), LiveDisplay::yellow);
    m_display.setLamp(QStringLiteral("spAB1"), LiveDisplay::yellow);
    emit treeAnimationStart();

    emit diagnosticCleared();
    m_display.setLamp(QStringLiteral("spQA"), LiveDisplay::dark);
    m_display.setLamp(QStringLiteral("spQB"), LiveDisplay::dark);

    // Only these values are zeroed; T50, TVEL_FINAL, TPISTA and the other speeds keep their last
    // values until overwritten, and queimou becomes empty, not "N".
    for (LaneValues *v : {&m_a, &m_b}) {
        v->REACAO = 0;
        v->TPES = 0;
        v->TFINAL = 0;
        v->T100 = 0;
        v->VEL_INICIAL = 0;
        v->queimou.clear();
    }
    m_pistaRecebidaA = m_pistaRecebidaB = false;
    m_emCurso = true;
    // The partial speed texts are kept on a start; clearForNewRun resets them.
    m_display.resetRunTexts(false);
    emit monitorUpdate(QStringLiteral("Largada"));
}

void ControllerProtocol::sensor(const QString &notice)
{
    // "APS-HIGH" gives id "APS", lane 'A' (index 0 of a three-letter id) and sensor 'S';
    // "e_BJ-LOW" gives id "e_BJ", lane 'B' (index 2) and sensor 'J'.
    const bool high = notice.endsWith(QLatin1String("-HIGH"));
    const QString id = notice.left(notice.indexOf(QLatin1Char('-')));  // "APS", "e_AJ", ...
    const QChar l = id.at(id.size() == 3 ? 0 : 2);
    const QChar sensor = id.at(id.size() - 1);
    const QString lampColour = high ? LiveDisplay::yellow : LiveDisplay::silver;

    // The pre-stage sensor lights both of its lamps together.
    if (id.endsWith(QLatin1String("PS"))) {
        m_display.setLamp(name("spPS", l) + QLatin1Char('1'), lampColour);
        m_display.setLamp(name("spPS", l) + QLatin1Char('2'), lampColour);
        return;
    }
    if (sensor == QLatin1Char('A')) {  // stage
        m_display.setLamp(QStringLiteral("spE") + l + QStringLiteral("A1"), lampColour);
        m_display.setLamp(QStringLiteral("spE") + l + QStringLiteral("A2"), lampColour);
        return;
    }
    if (sensor == QLatin1Char('B')) {  // jumped the start
        m_display.setLamp(name("spQ", l), high ? LiveDisplay::red : LiveDisplay::dark);
        return;
    }
    // Every other sensor has one lamp, e.g. "spE_AC": red when high, lime when low.
    m_display.setLamp(QStringLiteral("spE_") + l + sensor, high ? LiveDisplay::red : LiveDisplay::lime);
    if (sensor == QLatin1Char('J')) {
        // The end sensor's state stands in TPISTA until a track time comes.
        lane(l).TPISTA = high ? 1 : 0;
        changeButtons([](StartButtons &b) {
            b.alinharCaption = QStringLiteral("Alinhar");
            b.alinharImage = 7;
        });
    }
}

void ControllerProtocol::autoStart(int item, const QString &commandText)
{
    // An unchanged choice sends nothing, so the controller's own notice is not answered with the
    // same command again.
    if (m_autoStart == item)
        return;
    m_autoStart = item;
    emit autoStartChanged(item);
    // Moving the choice counts as the operator's: the controller is told back.
    emit command(commandText);
}

void ControllerProtocol::changeButtons(const std::function<void(StartButtons &)> &change)
{
    // The change works on a copy, so setButtons can compare it with the current state.
    StartButtons next = m_buttons;
    change(next);
    setButtons(next);
}

void ControllerProtocol::setButtons(const StartButtons &buttons)
{
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    emit buttonsChanged();
}

void ControllerProtocol::setAlinharByKind()
{
    const bool newer = isNewerController();
    changeButtons([newer](StartButtons &b) { captionByKind(b, newer); });
}

bool ControllerProtocol::isNewerController() const
{
    // Newer firmwares add a build text after the number: the kind is the number.
    double version = 0;
    // Only the first word counts: "4.5 build x" reads as 4.5, newer; the initial "0" or a
    // non-number counts as older.
    if (!readValue(m_versao.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty), &version))
        return false;
    return version > 4.3;
}

void ControllerProtocol::setRollingStart(bool largLancada, int velMaxLancado)
{
    // Stored only; applyValue reads them when a 60 ft value arrives.
    m_largLancada = largLancada;
    m_velMaxLancado = velMaxLancado;
}

void ControllerProtocol::clearForNewRun()
{
    for (LaneValues *v : {&m_a, &m_b}) {
        // These two survive the reset; every other field returns to its default, queimou then set
        // to "N".
        const double tvelFinal = v->TVEL_FINAL;
        const double tpista = v->TPISTA;
        *v = LaneValues();
        v->TVEL_FINAL = tvelFinal;
        v->TPISTA = tpista;
        v->queimou = QStringLiteral("N");
    }
    m_pistaRecebidaA = m_pistaRecebidaB = false;
    m_emCurso = false;
    m_display.resetRunTexts(true);
}

// The run log is written under the name "log2", and its writeFile result is returned as is.
QString ControllerProtocol::writeRunLogFile() { return m_log.writeFile(QStringLiteral("log2")); }
