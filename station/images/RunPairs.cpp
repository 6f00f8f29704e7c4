/*
 * Reads stored runs with their vehicle and category, pairs each with the runs beside it into a
 * Faixa, and builds the names and folders the pictures use. corridasDoEvento and corridasPerto
 * share one select and one row reader. faixaDe takes any run list, picks each lane's partner and
 * derives the winner, foul-start and disqualification flags. The remaining functions only build
 * strings over the program folder and reports::nomeSeguro.
 */
#include "RunPairs.h"

#include "Formats.h"
#include "ProgramFolder.h"
#include "ReportConventions.h"
#include "RunOutcome.h"
#include "RunPair.h"
#include "SqlExec.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <QSqlQuery>

namespace images {

namespace {

constexpr int kJanelaMs = par::kJanelaMs;

// Columns 0 to 10 are fixed, and tempos::colunas follows from 11, which le reads with
// tempos::le(q, 11). The text ends in a complete condition, so callers append " and ..." or "
// order by ...".
const QString kSelect =
    QStringLiteral("select r.codigo, r.data, r.hora, r.lado_pista, r.status, r.bateria, v.piloto, v.placa, "
                   "c.categoria, c.sigla, r.dial, ")
    + tempos::colunas(QStringLiteral("r"))
    + QStringLiteral(" from resultados r left join veiculo v on v.codigo = r.cod_veiculo "
                     "left join categoria c on c.codigo = r.cod_categoria where r.cod_evento = ? and ")
    + tempos::semCopiaShark(QStringLiteral("r"));

QVector<Corrida> le(QSqlQuery &q)
{
    QVector<Corrida> out;
    while (q.next()) {
        Corrida c;
        c.codigo = q.value(0).toInt();
        c.data = q.value(1).toDate();
        c.hora = q.value(2).toTime();
        c.lado = q.value(3).toString();
        c.status = q.value(4).toString();
        c.bateria = q.value(5).toString();
        c.piloto = q.value(6).toString();
        c.placa = q.value(7).toString();
        c.categoria = q.value(8).toString();
        c.sigla = q.value(9).toString();
        // DIAL is read as seconds and rounded to whole milliseconds: 0.125 gives 125.
        c.dialMs = int(std::lround(q.value(10).toDouble() * 1000));
        // Only the Tempos base part of c is assigned.
        static_cast<tempos::Tempos &>(c) = tempos::le(q, 11);
        out.append(c);
    }
    return out;
}

// The first run (by code) of one lane that ran beside r.
const Corrida *parceiro(const QVector<Corrida> &corridas, const Corrida &r, QChar inicioLado)
{
    const Corrida *achada = nullptr;
    for (const Corrida &c : corridas) {
        // r is not skipped, so it can be chosen for its own lane.
        if (!c.lado.startsWith(inicioLado) || !par::mesmaLargada(r.data, r.hora, c.data, c.hora, c.tfinal))
            continue;
        if (!achada || c.codigo < achada->codigo)
            achada = &c;
    }
    return achada;
}

QStringList palavras(const QString &piloto)
{
    // Any run of whitespace splits the name and empty pieces are dropped: "  A  B C " gives A, B,
    // C.
    return piloto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

}  // namespace

QVector<Corrida> corridasDoEvento(const QSqlDatabase &db, int codEvento)
{
    QSqlQuery q = store::exec(db, kSelect + QStringLiteral(" order by r.codigo"), {codEvento});
    return le(q);
}

QVector<Corrida> corridasPerto(const QSqlDatabase &db, int codEvento, const QDate &data, const QTime &hora)
{
    // A wider, inclusive range that never wraps at midnight; faixaDe applies
    // the exact window.
    const int t = hora.msecsSinceStartOfDay();
    // Both ends are clamped to the day, so a time just after midnight starts at 00:00:00 instead
    // of wrapping to the evening before.
    const QTime de = QTime::fromMSecsSinceStartOfDay(std::max(0, t - kJanelaMs));
    const QTime ate = QTime::fromMSecsSinceStartOfDay(std::min(86399999, t + kJanelaMs));
    QSqlQuery q = store::exec(
        db, kSelect + QStringLiteral(" and r.data = ? and r.hora >= ? and r.hora <= ? order by r.codigo"),
        {codEvento, data, de, ate});
    return le(q);
}

Faixa faixaDe(const QVector<Corrida> &corridas, const Corrida &r)
{
    Faixa f;
    f.data = r.data;
    f.hora = r.hora;
    // Lane A is a run whose LADO_PISTA starts with E, lane B one that starts with D; a lane with
    // no match leaves its tem flag false and a default Corrida.
    if (const Corrida *a = parceiro(corridas, r, QLatin1Char('E'))) {
        f.temA = true;
        f.a = *a;
    }
    if (const Corrida *b = parceiro(corridas, r, QLatin1Char('D'))) {
        f.temB = true;
        f.b = *b;
    }
    // A missing lane goes in as carro false with a default run's fields, so outcome::vencedor
    // knows that lane had no car.
    const auto resultado = [](bool tem, const Corrida &c) {
        outcome::Lane l;
        l.carro = tem;
        l.status = c.status;
        l.total = c.tfinal.toDouble();
        l.dialMs = c.dialMs;
        return l;
    };
    // Any result other than 'A' or 'B' leaves both ganha flags false.
    const QChar vencedor = outcome::vencedor(resultado(f.temA, f.a), resultado(f.temB, f.b));
    f.ganhaA = vencedor == QLatin1Char('A');
    f.ganhaB = vencedor == QLatin1Char('B');
    // Each flag needs its lane present; "Queimou" must match exactly, while "Desclass" only has to
    // begin the status.
    f.queimaA = f.temA && f.a.status == QLatin1String("Queimou");
    f.queimaB = f.temB && f.b.status == QLatin1String("Queimou");
    f.descA = f.temA && f.a.status.startsWith(QLatin1String("Desclass"));
    f.descB = f.temB && f.b.status.startsWith(QLatin1String("Desclass"));
    return f;
}

QString primeiroNome(const QString &piloto)
{
    const QStringList p = palavras(piloto);
    return p.isEmpty() ? QString() : p.first();
}

QString ultimoNome(const QString &piloto)
{
    const QStringList p = palavras(piloto);
    // Middle words are in neither name: "A B C" gives first A and last C, and "A" gives first A
    // and an empty last name.
    return p.size() < 2 ? QString() : p.last();
}

QString legendaCategoria(const Corrida &c) { return c.categoria + QStringLiteral(" | B: ") + c.bateria; }

QString valorTempo(const QVariant &v) { return v.isNull() ? QString() : fmt::timeMask(v.toDouble()); }

QString valorVelocidade(const QVariant &v) { return v.isNull() ? QString() : fmt::speedMask(v.toDouble()); }

QString pastaAoVivo() { return programFolder() + QStringLiteral("imgTempCcarro/"); }

QString pastaFaixas(int codEvento, const QString &evento)
{
    // The event code and name go through nomeSeguro together, with "evento" as its fallback
    // argument.
    return pastaAoVivo() + reports::nomeSeguro(QString::number(codEvento) + QLatin1Char('_') + evento, QStringLiteral("evento")) +
           QLatin1Char('/');
}

QString nomeFaixa(const Faixa &f)
{
    // An invalid time passes an empty string to soDigitos.
    QString nome = fmt::soDigitos(fmt::dateForm(f.data)) + QLatin1Char('-') +
                   fmt::soDigitos(f.hora.isValid() ? f.hora.toString(QStringLiteral("hh:mm:ss")) : QString());
    const auto parte = [](const Corrida &c) {
        return reports::nomeSeguro(c.placa, QString()) + QStringLiteral(" - ") + reports::nomeSeguro(c.sigla, QString());
    };
    // With lane B alone the name gets " x #..." with no lane A part before it.
    if (f.temA)
        nome += QStringLiteral(" #") + parte(f.a);
    if (f.temB)
        nome += QStringLiteral(" x #") + parte(f.b);
    return nome + QStringLiteral(".png");
}

QString pastaCartoes(int codCampeonato, int codEvento, const QString &sigla)
{
    // Cards go under img/ in the program folder, not under imgTempCcarro.
    return programFolder() + QStringLiteral("img/%1/%2/").arg(codCampeonato).arg(codEvento) +
           reports::nomeSeguro(sigla, QStringLiteral("categoria")) + QLatin1Char('/');
}

QString nomeCartao(const QString &placa) { return reports::nomeSeguro(placa, QStringLiteral("veiculo")) + QStringLiteral(".jpg"); }

QString fotoVeiculo(int codCampeonato, int codVeiculo)
{
    return programFolder() + QStringLiteral("fotos/%1/%2.jpg").arg(codCampeonato).arg(codVeiculo);
}

void melhorCorrida(const QSqlDatabase &db, int codEvento, int codCategoria, int codVeiculo, Cartao *c)
{
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select first 1 ") + tempos::colunas()
                                  + QStringLiteral(" from resultados where cod_evento = ? and cod_categoria = ? "
                                                   "and cod_veiculo = ? and status = 'Valido' order by tpista asc"),
                              {codEvento, codCategoria, codVeiculo});
    // first 1 under "order by tpista asc" is the lowest track time. With no valid run the times
    // are reset, so a Cartao reused for several vehicles never keeps the previous vehicle's marks.
    c->temCorrida = q.next();
    static_cast<tempos::Tempos &>(*c) = c->temCorrida ? tempos::le(q, 0) : tempos::Tempos();
}

}  // namespace images
