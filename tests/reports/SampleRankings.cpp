// Filled-in rankings and event lists for the samples and the benchmarks.

#include "ListasEvento.h"
#include "Rankings.h"
#include "Records.h"
#include "SampleData.h"
#include "TemposPiloto.h"

namespace samples {

namespace {

// Same logo, organizer and event as the other samples; the print time equals the one in
// classifEvento.
listagens::Cabecalho cabecalho()
{
    listagens::Cabecalho c;
    c.logo = logo();
    c.organizador = organizador();
    c.evento = evento();
    c.impresso = QDateTime(QDate(2024, 3, 5), QTime(23, 41, 7));
    return c;
}

// The classification sample's cars with their runs, as a whole-event list.
QList<rankings::Veiculo> veiculos(int cars, int runs)
{
    // Reuses the first generated category, so ties, over-minute totals and false starts carry over
    // unchanged.
    QList<rankings::Veiculo> out;
    const QList<classif::Categoria> cats = classificacao(1, cars, runs);
    for (const classif::Veiculo &c : cats.first().veiculos) {
        rankings::Veiculo v;
        v.codVeiculo = c.codVeiculo;
        v.placa = c.placa;
        v.piloto = c.piloto;
        v.veiculo = c.veiculo;
        v.cidade = c.cidade;
        v.equipe = c.equipe;
        v.valor = c.valor;
        for (const classif::Corrida &k : c.corridas) {
            rankings::Corrida r;
            r.bateria = k.bateria;
            r.lado = k.lado;
            r.status = k.status;
            r.hora = k.hora;
            r.reacao = k.reacao;
            r.tpes = k.tpes;
            r.t50 = k.t50;
            r.t100 = k.t100;
            r.velFinal = k.velFinal;
            r.tpista = k.tpista;
            r.tfinal = k.tfinal;
            // Heat "2" gets a 0.5 penalty and heat "1" a 0.25 bonus. Any other heat gets zero in
            // both, so each column shows zero and non-zero values.
            r.tpenalizacao = k.bateria == QLatin1String("2") ? QVariant(0.5) : QVariant(0.0);
            r.tbonus = k.bateria == QLatin1String("1") ? QVariant(0.25) : QVariant(0.0);
            v.corridas << r;
        }
        out << v;
    }
    return out;
}

}  // namespace

// Needs runs ≥ 1, since the value is read from each car's first run.
QList<rankings::Veiculo> rankingVelocidade(int cars, int runs)
{
    QList<rankings::Veiculo> out = veiculos(cars, runs);
    for (rankings::Veiculo &v : out)
        v.valor = v.corridas.first().velFinal;
    // stable_sort keeps cars with equal speed in their generated order.
    std::stable_sort(out.begin(), out.end(), [](const rankings::Veiculo &a, const rankings::Veiculo &b) {
        return a.valor.toDouble() > b.valor.toDouble();
    });
    return out;
}

tempospiloto::Piloto piloto(int runs)
{
    tempospiloto::Piloto p;
    p.codVeiculo = 11;
    p.placa = QStringLiteral("127");
    p.piloto = QStringLiteral("JOÃO D'ÁVILA");
    p.veiculo = QStringLiteral("GOL GTI");
    p.equipe = QStringLiteral("EQUIPE AÇO");
    // Counting down appends the newest run first. With 8 runs, the first entry is i = 7 at 19:00 +
    // 7 × 37 min = 23:19, and the last is i = 0 at 19:00.
    for (int i = runs - 1; i >= 0; --i) {
        tempospiloto::Corrida c;
        c.bateria = QString::number(i % 6 + 1);
        c.lado = i % 2 ? QStringLiteral("Direita") : QStringLiteral("Esquerda");
        c.categoria = QStringLiteral("DIANTEIRA TURBO 4 CILINDROS");
        c.status = QStringLiteral("Valido");
        c.data = QDate(2024, 3, 5);
        c.hora = QTime(19, 0).addSecs(37 * 60 * i);
        c.listada = true;
        // The track time falls 0.04 per step, with a small 0.03 × (i % 3) wobble, so the chart is
        // not a straight line. tfinal adds the reaction time to it.
        const double pista = 7.9 - 0.04 * i + 0.03 * (i % 3);
        c.reacao = 0.21 + 0.01 * (i % 4);
        c.tpes = 1.78 + 0.01 * (i % 3);
        c.t50 = pista * 0.55;
        c.t100 = pista * 0.71;
        c.velFinal = 180.0 + i;
        c.tpista = pista;
        c.tfinal = pista + c.reacao.toDouble();
        p.corridas << c;
    }
    return p;
}

QList<Sample> rankings()
{
    QList<Sample> out;
    const listagens::Cabecalho cab = cabecalho();
    out.append({QStringLiteral("classificacao-velocidade"), rankings::velocidade(cab, rankingVelocidade(6, 3))});
    // Zero runs: each car keeps only its generated best value.
    out.append({QStringLiteral("melhores-tempos"), rankings::melhores(cab, veiculos(8, 0))});
    QList<rankings::Veiculo> jeep = veiculos(5, 3);
    for (int i = 0; i < jeep.size(); ++i)
        jeep[i].valor = 45.2 + 9.7 * i;
    out.append({QStringLiteral("classificacao-jeep"),
                rankings::jeep(cab, {QStringLiteral("JP"), QStringLiteral("JEEP ORIGINAL"),
                                     QStringLiteral("OFICINA DO JOÃO")},
                               jeep)});
    out.append({QStringLiteral("tempos-do-piloto"),
                tempospiloto::documento(cab, {QStringLiteral("201M"), 402}, piloto(8))});

    QList<records::Linha> recs;
    const QList<classif::Categoria> cats = classificacao(6, 0, 0);
    for (int i = 0; i < cats.size(); ++i) {
        records::Linha l;
        l.sigla = cats[i].sigla;
        l.categoria = cats[i].categoria;
        // The fourth category is left without a record time, pilot or date. Each other category's
        // record is 0.417 slower and 21 days older than the one before it.
        if (i != 3) {
            l.recordTempo = 6.123 + 0.417 * i;
            l.recordPiloto = QStringLiteral("#%1 - JOÃO D'ÁVILA").arg(100 + i);
            l.dataRecord = QDate(2024, 3, 5).addDays(-21 * i);
        }
        recs << l;
    }
    out.append({QStringLiteral("records"), records::documento(cab, recs)});

    QList<listas::Treino> treinos;
    QList<listas::Desclassificado> desclass;
    QList<listas::Largadas> largadas;
    // With one run per car, cars 2 and 5 have only a false start, so the training list also shows
    // Queimou.
    const QList<rankings::Veiculo> vs = veiculos(8, 1);
    for (int i = 0; i < vs.size(); ++i) {
        const rankings::Corrida &k = vs[i].corridas.first();
        treinos << listas::Treino{vs[i].placa, vs[i].piloto, vs[i].veiculo, QStringLiteral("T"), k.status,
                                  k.tfinal, k.reacao, k.tpes, int(k.velFinal.toDouble()), k.tpista};
        // Cars 1, 4 and 7 are disqualified, in heats 2, 1 and 4 (i % 4 + 1).
        if (i % 3 == 1)
            desclass << listas::Desclassificado{
                vs[i].placa, vs[i].piloto, QStringLiteral("DT4"), QString::number(i % 4 + 1),
                QStringLiteral("Queimou a largada duas vezes seguidas; advertido pela direção de prova."), k.tfinal};
        // Start counts fall from 9 for the first car to 2 for the eighth.
        largadas << listas::Largadas{vs[i].codVeiculo, vs[i].piloto, std::max(0, 9 - i)};
    }
    out.append({QStringLiteral("tempos-dos-treinos"), listas::treinos(cab, treinos)});
    out.append({QStringLiteral("desclassificacoes"), listas::desclassificados(cab, desclass)});
    out.append({QStringLiteral("rank-de-largadas"), listas::rankLargadas(cab, largadas)});
    return out;
}

}  // namespace samples
