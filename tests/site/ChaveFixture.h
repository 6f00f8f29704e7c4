#pragma once
// A list as our own station publishes it, for the list's page, the car's
// next duel and the live page's call list: one championship of one
// database (BASE kBaseA), eight cars (#21 … #28), round 1 decided on time,
// by W.O. and by hand, round 2 with one duel raced, and a call list with two
// pairs waiting and one that raced.

#include "RegrasRodada.h"
#include "SiteFixture.h"

namespace reg {
// The round area's row: every column the station sends, empty unless given.
inline web::Fields area(int cod, int ev, int camp, const QHash<QString, int> &carros, int versao)
{
    web::Fields f{{"CODIGO", QString::number(cod)}, {"COD_EVENTO", QString::number(ev)},
                  {"COD_CAMPEONATO", QString::number(camp)}};
    for (const QString &c : rodadas::colunasDaArea())
        f.append({c, carros.contains(c) ? QString::number(carros.value(c)) : QString()});
    return f + revisao(kBaseA, versao);
}
inline web::Fields decisao(int cod, int ev, const QString &duelo, const QString &modo, int venc, int perd)
{
    return web::Fields{{"CODIGO", QString::number(cod)}, {"COD_EVENTO", QString::number(ev)}, {"DUELO", duelo},
                       {"MODO", modo}, {"COD_VENCEDOR", QString::number(venc)}, {"COD_PERDEDOR", QString::number(perd)},
                       {"COD_CAMPEONATO", "2"}} +
           revisao(kBaseA, 1);
}
inline web::Fields fila(int cod, int ev, const QString &a, const QString &b, const QString &duelo, const QString &situacao,
                        int versao = 1)
{
    return web::Fields{{"CODIGO", QString::number(cod)}, {"COD_EVENTO", QString::number(ev)},
                       {"COD_CATEGORIA_A", "20"}, {"PLACA_A", a}, {"COD_CATEGORIA_B", "20"}, {"PLACA_B", b},
                       {"DUELO", duelo}, {"SITUACAO", situacao}, {"COD_CAMPEONATO", "2"}} +
           revisao(kBaseA, versao);
}
}  // namespace reg

struct ChaveSemeada {
    int c = 0;        // the site's number for the database
    int evento = 6;
    QHash<QString, int> linha;  // the area row as posted
};

// Car 200 + i is "#2(i+1)"; the initial rank is 200 … 207.
inline bool semeiaChave(SiteFixture &f, ChaveSemeada *out)
{
    Semeador posta{f};
    const web::Fields rev = reg::revisao(reg::kBaseA, 1);
    posta("/server/cad_campeonato.php", reg::campeonato(2, "COPA DA LISTA") + rev);
    posta("/server/cad_categorias.php", reg::categoria(20, "LT", "LISTA", 2) + rev);
    posta("/server/cad_evento.php", reg::evento(6, "FINAL DA LISTA", "12/12/2026", 2) + rev);
    const QStringList pilotos{"ANA", "BIA", "CAIO", "DITO", "EVA", "FABIO", "GIL", "HUGO"};
    for (int i = 0; i < pilotos.size(); ++i)
        posta("/server/cad_veiculo.php", reg::veiculo(200 + i, QString::number(21 + i), pilotos[i], 2) + rev);
    QHash<QString, int> &l = out->linha;
    for (int i = 1; i <= 8; ++i)
        l.insert(rodadas::colunaPosicao(rodadas::prefixoRank(), i), 199 + i);
    for (int i = 1; i <= 8; ++i)
        l.insert(rodadas::colunaPosicao(rodadas::prefixoRodada(1), i), 199 + i);
    // Round 1: 2X3 on time (CAIO up), 4X5 by W.O. (DITO), 6X7 by hand (FABIO).
    const QList<std::tuple<const char *, int, int>> r1{{"ROD1 2X3", 202, 201}, {"ROD1 4X5", 203, 204},
                                                       {"ROD1 6X7", 205, 206}};
    for (const auto &[duelo, venc, perd] : r1) {
        l.insert(rodadas::colunaVencedor(QLatin1String(duelo)), venc);
        l.insert(rodadas::colunaPerdedor(QLatin1String(duelo)), perd);
    }
    const QList<int> r2{200, 202, 201, 203, 204, 205, 206, 207};
    for (int i = 1; i <= 8; ++i)
        l.insert(rodadas::colunaPosicao(rodadas::prefixoRodada(2), i), r2[i - 1]);
    l.insert(QStringLiteral("VENC_ROD2_1X2"), 200);
    l.insert(QStringLiteral("PERD_ROD2_1X2"), 202);
    posta("/server/cad_area_rodada.php", reg::area(1, 6, 2, l, 5));
    posta("/server/cad_duelo_decisao.php", reg::decisao(1, 6, "ROD1 4X5", "WO", 203, 204));
    posta("/server/cad_duelo_decisao.php", reg::decisao(2, 6, "ROD1 6X7", "M", 205, 206));
    posta("/server/cad_fila_pista.php", reg::fila(1, 6, "21", "23", "ROD2 1X2", "S"));
    posta("/server/cad_fila_pista.php", reg::fila(2, 6, "22", "24", "ROD2 3X4", "F"));
    posta("/server/cad_fila_pista.php", reg::fila(3, 6, "25", "26", "ROD2 5X6", "F"));
    out->c = f.server->banco().fonte(f.server->banco().conta(kConta), reg::kBaseA);
    return posta.ok;
}
