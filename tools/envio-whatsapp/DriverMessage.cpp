/*
 * Builds the plain-text message a driver gets for one lane of a race snapshot, wraps it in a
 * headed outbox entry and appends that entry to the outbox file. compose reads only the snapshot
 * it is given, outboxEntry adds the header and the trailing blank line, and appendToOutbox writes
 * the UTF-8 bytes at the end of the file. Callers use them in that order: compose, then
 * outboxEntry on the text, then appendToOutbox on the entry.
 */
#include "DriverMessage.h"

#include <QFile>
#include <QStringList>

namespace driver_message {

namespace {

// Turns a lane's stored status code into the phrase the driver reads.
QString statusText(const LaneRun &run)
{
    // The desclassificado flag is checked before the status text, so a run flagged as disqualified
    // reads that way even when its status says "Valido".
    if (run.desclassificado || run.status == QLatin1String("Desclass"))
        return QStringLiteral("desclassificada (tempo de pista abaixo do mínimo da categoria)");
    if (run.status == QLatin1String("Valido"))
        return QStringLiteral("válida");
    if (run.status == QLatin1String("Queimou"))
        return QStringLiteral("queimou a largada");
    // Every status that begins with "ErroF" gets the same phrase, whatever follows the prefix.
    if (run.status.startsWith(QLatin1String("ErroF")))
        return QStringLiteral("sem tempo final");
    // Unknown codes pass through unchanged; an empty status gives an empty string, which addLine
    // then drops, so no "Passagem" line appears.
    return run.status;
}

// Adds "label: value unit" only when the value is not blank after trimming; a value " 0.412 " with
// unit " s" becomes "Reação: 0.412 s".
void addLine(QStringList &lines, const QString &label, const QString &value, const QString &unit)
{
    if (!value.trimmed().isEmpty())
        lines << label + QStringLiteral(": ") + value.trimmed() + unit;
}

}  // namespace

QString compose(const RaceSnapshot &race, int lane)
{
    const LaneRun &run = race.lanes[lane];
    // A lane without a car yields an empty text, which runSaved treats as nothing to send.
    if (!run.hasCar())
        return QString();

    QStringList lines;
    const QString nome = run.piloto.trimmed().isEmpty() ? QStringLiteral("piloto") : run.piloto.trimmed();
    lines << QStringLiteral("Olá, %1! Seu resultado na pista %2:")
                 .arg(nome, lane == 0 ? QStringLiteral("A (esquerda)") : QStringLiteral("B (direita)"));
    if (!race.campeonato.isEmpty())
        lines << QStringLiteral("Campeonato: ") + race.campeonato;
    if (!race.evento.isEmpty())
        lines << QStringLiteral("Evento: ") + race.evento +
                     (race.local.isEmpty() ? QString() : QStringLiteral(" - ") + race.local);

    // Car number and vehicle share one line, joined with " - " and only when present; numero "12"
    // with an empty carro gives just "Carro nº 12".
    QStringList carro;
    if (!run.numero.isEmpty())
        carro << QStringLiteral("Carro nº ") + run.numero;
    if (!run.carro.isEmpty())
        carro << run.carro;
    if (!carro.isEmpty())
        lines << carro.join(QStringLiteral(" - "));
    addLine(lines, QStringLiteral("Categoria"), run.categoria, QString());
    addLine(lines, QStringLiteral("Bateria"), run.bateria, QString());

    const QString s = QStringLiteral(" s");
    const QString kmh = QStringLiteral(" km/h");
    addLine(lines, QStringLiteral("Reação"), run.reacao, s);
    addLine(lines, QStringLiteral("60 pés"), run.t60, s);
    addLine(lines, QStringLiteral("Parcial 1"), run.t50, s);
    addLine(lines, QStringLiteral("Parcial 2"), run.t100, s);
    addLine(lines, QStringLiteral("Tempo de pista"), run.pista, s);
    addLine(lines, QStringLiteral("Total R+P"), run.total, s);
    addLine(lines, QStringLiteral("Velocidade final"), run.velocidade, kmh);

    const QString status = statusText(run);
    addLine(lines, QStringLiteral("Passagem"), status, QString());
    if (!run.posicao.isEmpty()) {
        QString pos = QStringLiteral("Posição na categoria: ") + run.posicao;
        // The earlier place is shown only when known and different: posicao "3" with posAnterior
        // "5" gives "Posição na categoria: 3 (antes: 5)".
        if (!run.posAnterior.isEmpty() && run.posAnterior != run.posicao)
            pos += QStringLiteral(" (antes: ") + run.posAnterior + QLatin1Char(')');
        lines << pos;
    }
    if (run.vencedor)
        lines << QStringLiteral("Você venceu a disputa!");
    // Lines are joined without a trailing newline; outboxEntry adds the separation between
    // entries.
    return lines.join(QLatin1Char('\n'));
}

QString outboxEntry(const QDateTime &when, const LaneRun &run, int lane, const QString &text, int codigo)
{
    // The run code enters the header only for codigo > 0, so hub-only entries, which pass the
    // default 0, carry none.
    const QString corrida = codigo > 0 ? QStringLiteral(" | corrida %1").arg(codigo) : QString();
    return QStringLiteral("--- %1 | para: %2 | pista %3%4 ---\n%5\n\n")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), run.celular,
             lane == 0 ? QStringLiteral("A") : QStringLiteral("B"), corrida, text);
}

bool appendToOutbox(const QString &path, const QString &entry)
{
    QFile file(path);
    // Append mode keeps earlier entries; a missing file is created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = entry.toUtf8();
    // Success needs every byte written and the flush to succeed.
    return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace driver_message
