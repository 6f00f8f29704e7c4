/*
 * Reads and fills the event's row of AREA_RODADA and builds each round from it. montaEtapa makes
 * sure the row exists (garanteLinha) and reads it as uppercase column name to car code (leLinha).
 * It takes the source positions from the initial rank or from the previous round's result and
 * writes only the position columns that differ. For rounds before the final rank, criaDuelos then
 * makes each pair's duel category and inscriptions. garanteLinha and leLinha both pick the event's
 * row with the lowest CODIGO, so they agree on the row.
 */
#include "Rodadas.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QHash>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

namespace rodadas {

QSet<QString> colunasDaTabela(const QSqlDatabase &db)
{
    QSet<QString> out;
    // Firebird keeps catalogue names space-padded in CHAR fields, so they are trimmed before being
    // compared with built column names; the spelling is kept as the catalogue has it.
    QSqlQuery q = store::exec(db, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                 "where rdb$relation_name='AREA_RODADA'"));
    while (q.next())
        out.insert(q.value(0).toString().trimmed());
    return out;
}

int garanteLinha(const QSqlDatabase &db, int codEvento)
{
    store::Transacao tr(db);
    QSqlQuery q = store::exec(db, QStringLiteral("select first 1 codigo from area_rodada where cod_evento=? "
                                                 "order by codigo"),
                              {codEvento});
    // With several rows for one event, the lowest CODIGO wins; leLinha orders the same way, so
    // both read the same row. No row gives 0, which leads to the insert below.
    int codigo = q.next() ? q.value(0).toInt() : 0;
    // Closes the select's cursor before the insert runs on the same connection.
    q.finish();
    if (codigo == 0) {
        QSqlQuery ins = store::exec(db, QStringLiteral("insert into area_rodada (cod_evento) values (?) "
                                                       "returning codigo"),
                                    {codEvento});
        // If the insert returns no row, 0 is returned.
        if (ins.next())
            codigo = ins.value(0).toInt();
    }
    tr.commit();
    return codigo;
}

QHash<QString, int> leLinha(const QSqlDatabase &db, int codEvento)
{
    QHash<QString, int> out;
    QSqlQuery q = store::exec(db, QStringLiteral("select first 1 * from area_rodada where cod_evento=? order by codigo"),
                              {codEvento});
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toUpper(), q.value(i).toInt());
    }
    return out;
}

namespace {
QString textoDosPendentes(int rodada, const QVector<int> &pares)
{
    QStringList nomes;
    for (int p : pares)
        nomes << nomeDuelo(rodada, p);
    return QStringLiteral("A %1 ainda tem duelo sem vencedor: %2.\nSalve o duelo ou marque o vencedor (GANHOU ou "
                          "PERDEU WO) antes de montar a %3.")
        .arg(nomeDaEtapa(rodada).toLower(), nomes.join(QStringLiteral(", ")));
}

// The duel categories of one round and their cars: made when missing,
// inscribed once.
void criaDuelos(const QSqlDatabase &db, int codCampeonato, int codEvento, int rodada, const Posicoes &rank,
                Montagem &out)
{
    // What exists already, read once: the round's duel categories of the
    // championship and their inscriptions in this event.
    const QString daRodada = QStringLiteral("ROD%1 ").arg(rodada);
    // Trimmed category name to every code carrying it, so duplicates can be seen later. The
    // trailing space in daRodada means round 1 reads names starting "ROD1 " and not "ROD12".
    QHash<QString, QVector<int>> categorias;
    QSqlQuery c = store::exec(db, QStringLiteral("select codigo, categoria from categoria where cod_campeonato=? "
                                                 "and categoria starting with ?"),
                              {codCampeonato, daRodada});
    while (c.next())
        categorias[c.value(1).toString().trimmed()] << c.value(0).toInt();
    c.finish();
    // Pairs of category code and car code already inscribed in this event, so building a round
    // again inscribes nothing twice.
    QSet<QPair<int, int>> inscritos;
    QSqlQuery i = store::exec(db, QStringLiteral("select i.cod_categoria, i.cod_veiculo from inscricao i "
                                                 "join categoria c on c.codigo=i.cod_categoria "
                                                 "where i.cod_evento=? and c.cod_campeonato=? "
                                                 "and c.categoria starting with ?"),
                              {codEvento, codCampeonato, daRodada});
    while (i.next())
        inscritos.insert({i.value(0).toInt(), i.value(1).toInt()});
    i.finish();

    const QSet<QString> colunas = colunasDaTabela(db);
    const QVector<int> pares = primeirasDoPar(rodada);
    // k counts pairs from 1 and only feeds the sigla; p is the pair's first position, and its
    // partner sits at p + 1.
    for (int k = 1; k <= pares.size(); ++k) {
        const int p = pares.at(k - 1);
        // rank.value yields 0 for a position absent from the map, which the check below treats as
        // empty.
        const int carros[] = {rank.value(p), rank.value(p + 1)};
        // Only a code of 0 (or none) is an empty position: a car numbered 1
        // by the database races like any other.
        if (carros[0] <= 0 || carros[1] <= 0)
            continue;
        const QString nome = nomeDuelo(rodada, p);
        // Both result columns must exist in this file's AREA_RODADA; otherwise the pair goes to
        // avisos and the build continues with the next pair.
        if (!colunas.contains(colunaVencedor(nome)) || !colunas.contains(colunaPerdedor(nome))) {
            out.avisos << QStringLiteral("A área de rodada deste banco de dados não tem as colunas %1 e %2: a "
                                         "categoria %3 não foi criada.")
                              .arg(colunaVencedor(nome), colunaPerdedor(nome), nome);
            continue;
        }
        // A reference into categorias, so a code added below stays recorded under this name.
        QVector<int> &mesmas = categorias[nome];
        // With two or more categories of the same name, the one to inscribe into is ambiguous, so
        // the pair gets no inscriptions.
        if (mesmas.size() > 1) {
            out.avisos << QStringLiteral("Há %1 categorias chamadas %2 neste campeonato: as inscrições do duelo "
                                         "não foram criadas. Deixe só uma em Cadastros > Categorias.")
                              .arg(mesmas.size())
                              .arg(nome);
            continue;
        }
        if (mesmas.isEmpty()) {
            // Due for the site like any category: its runs name it.
            QSqlQuery ins = store::exec(db,
                                        QStringLiteral("insert into categoria (categoria, sigla, txt_painel, "
                                                       "mata_mata, web, tree_mode, cod_campeonato) "
                                                       "values (?, ?, ?, 'A', 'N', 3, ?) returning codigo"),
                                        {nome, siglaDuelo(rodada, k), painelDuelo(p), codCampeonato});
            // An insert that returns no code aborts the whole build with an exception.
            if (!ins.next())
                throw VelardaError(QStringLiteral("A categoria %1 não foi criada.").arg(nome));
            mesmas << ins.value(0).toInt();
            out.categoriasCriadas << nome;
        }
        const int categoria = mesmas.first();
        for (int carro : carros) {
            if (inscritos.contains({categoria, carro}))
                continue;
            store::exec(db, QStringLiteral("insert into inscricao (cod_evento, cod_categoria, cod_veiculo, valido) "
                                           "values (?, ?, ?, 'S')"),
                        {codEvento, categoria, carro});
            // Recorded at once, so a car sitting on both positions is inscribed only once.
            inscritos.insert({categoria, carro});
            ++out.inscricoesCriadas;
        }
    }
}
}  // namespace

Rodada1 montaRodada1(const QSqlDatabase &db, int codCampeonato, int codEvento)
{
    return montaEtapa(db, codCampeonato, codEvento, 1);
}

Montagem montaEtapa(const QSqlDatabase &db, int codCampeonato, int codEvento, int etapa)
{
    // Only 1 to kRankFinal are accepted; anything else throws before the row is touched.
    if (etapa < 1 || etapa > kRankFinal)
        throw VelardaError(QStringLiteral("Não há rodada %1.").arg(etapa));
    Montagem out;
    store::Transacao tr(db);
    const int linha = garanteLinha(db, codEvento);
    const QHash<QString, int> atual = leLinha(db, codEvento);

    Posicoes origem;
    // Round 1 copies the initial rank as it stands; every later stage starts from the result of
    // the stage before.
    if (etapa == 1) {
        origem = posicoes(atual, prefixoRank());
    } else {
        const int antes = etapa - 1;
        const Posicoes anterior = posicoes(atual, prefixoRodada(antes));
        // all_of is also true for an empty map, so a round whose positions are all 0 or absent
        // counts as never built, and the refusal is returned without writing.
        if (std::all_of(anterior.cbegin(), anterior.cend(), [](int c) { return c <= 0; })) {
            out.recusa = QStringLiteral("A %1 ainda não foi montada.").arg(nomeDaEtapa(antes).toLower());
            return out;
        }
        const Vencedores venc = vencedores(atual, antes);
        const QVector<int> faltam = pendentes(antes, anterior, venc);
        if (!faltam.isEmpty()) {
            out.recusa = textoDosPendentes(antes, faltam);
            return out;
        }
        origem = resultado(antes, anterior, venc);
    }

    const QString destino = etapa == kRankFinal ? prefixoFinal() : prefixoRodada(etapa);
    QStringList muda;
    QVariantList valores;
    for (int n = 1; n <= kPosicoes; ++n) {
        const QString coluna = colunaPosicao(destino, n);
        // Only differing columns are updated: if origin position 3 holds car 57 and the row has 0
        // there, that column is set to 57. An unchanged row sends no UPDATE at all.
        if (origem.value(n) != atual.value(coluna)) {
            muda << coluna + QStringLiteral("=?");
            // A position of 0 or less is written as a typed NULL integer, which leLinha reads back
            // as 0.
            valores << (origem.value(n) > 0 ? QVariant(origem.value(n)) : QVariant(QMetaType(QMetaType::Int)));
        }
    }
    if (!muda.isEmpty()) {
        // The row's CODIGO is bound last, matching the WHERE placeholder after the SET list.
        valores << linha;
        store::exec(db, QStringLiteral("update area_rodada set %1 where codigo=?").arg(muda.join(QLatin1Char(','))),
                    valores);
    }
    // Duels are processed even when no column changed; criaDuelos skips existing categories and
    // inscriptions, so a repeat adds nothing.
    if (etapa != kRankFinal)
        criaDuelos(db, codCampeonato, codEvento, etapa, origem, out);
    tr.commit();
    return out;
}

}  // namespace rodadas
