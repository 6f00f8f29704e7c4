#include "Rodadas.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QHash>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

namespace rodadas {

QString prefixoRank() { return QStringLiteral("INI_"); }
QString prefixoRodada(int rodada) { return QStringLiteral("ROD%1_").arg(rodada); }
QString prefixoFinal() { return QStringLiteral("FIM_"); }

QString colunaPosicao(const QString &prefixo, int posicao) { return prefixo + QString::number(posicao); }

QVector<int> primeirasDoPar(int rodada)
{
    QVector<int> out;
    const bool impar = rodada % 2 == 1;
    for (int p = impar ? 2 : 1; p + 1 <= (impar ? kPosicoes - 1 : kPosicoes); p += 2)
        out << p;
    return out;
}

int parDaPosicao(int rodada, int posicao)
{
    for (int p : primeirasDoPar(rodada))
        if (posicao == p || posicao == p + 1)
            return p;
    return 0;
}

QString nomeDuelo(int rodada, int primeira)
{
    return QStringLiteral("ROD%1 %2X%3").arg(rodada).arg(primeira).arg(primeira + 1);
}

QString siglaDuelo(int rodada, int par) { return QStringLiteral("R%1R%2").arg(rodada).arg(par); }

QString painelDuelo(int primeira) { return QStringLiteral("%1X%2").arg(primeira).arg(primeira + 1); }

namespace {
QString sufixo(const QString &categoria)
{
    return categoria.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QStringList colunasDePosicao(const QString &prefixo)
{
    QStringList out;
    for (int n = 1; n <= kPosicoes; ++n)
        out << colunaPosicao(prefixo, n);
    return out;
}
}  // namespace

QString colunaVencedor(const QString &categoria) { return QStringLiteral("VENC_") + sufixo(categoria); }
QString colunaPerdedor(const QString &categoria) { return QStringLiteral("PERD_") + sufixo(categoria); }

QSet<QString> colunasDaTabela(const QSqlDatabase &db)
{
    QSet<QString> out;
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
    int codigo = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    if (codigo == 0) {
        QSqlQuery ins = store::exec(db, QStringLiteral("insert into area_rodada (cod_evento) values (?) "
                                                       "returning codigo"),
                                    {codEvento});
        if (ins.next())
            codigo = ins.value(0).toInt();
    }
    tr.commit();
    return codigo;
}

Rodada1 montaRodada1(const QSqlDatabase &db, int codCampeonato, int codEvento)
{
    Rodada1 out;
    store::Transacao tr(db);
    const int linha = garanteLinha(db, codEvento);

    const QStringList ini = colunasDePosicao(prefixoRank());
    const QStringList rod1 = colunasDePosicao(prefixoRodada(1));
    QSqlQuery q = store::exec(db, QStringLiteral("select %1, %2 from area_rodada where codigo=?")
                                      .arg(ini.join(QLatin1Char(',')), rod1.join(QLatin1Char(','))),
                              {linha});
    QVector<int> rank(kPosicoes + 1, 0);
    QStringList muda;
    QVariantList valores;
    if (q.next()) {
        for (int n = 1; n <= kPosicoes; ++n) {
            rank[n] = q.value(n - 1).toInt();
            if (rank[n] != q.value(kPosicoes + n - 1).toInt()) {
                muda << rod1.at(n - 1) + QStringLiteral("=?");
                valores << q.value(n - 1);
            }
        }
    }
    q.finish();
    if (!muda.isEmpty()) {
        valores << linha;
        store::exec(db, QStringLiteral("update area_rodada set %1 where codigo=?").arg(muda.join(QLatin1Char(','))),
                    valores);
    }

    // What exists already, read once: the round's duel categories of the
    // championship and their inscriptions in this event.
    const QString rodada1 = QStringLiteral("ROD1 ");
    QHash<QString, QVector<int>> categorias;
    QSqlQuery c = store::exec(db, QStringLiteral("select codigo, categoria from categoria where cod_campeonato=? "
                                                 "and categoria starting with ?"),
                              {codCampeonato, rodada1});
    while (c.next())
        categorias[c.value(1).toString().trimmed()] << c.value(0).toInt();
    c.finish();
    QSet<QPair<int, int>> inscritos;
    QSqlQuery i = store::exec(db, QStringLiteral("select i.cod_categoria, i.cod_veiculo from inscricao i "
                                                 "join categoria c on c.codigo=i.cod_categoria "
                                                 "where i.cod_evento=? and c.cod_campeonato=? "
                                                 "and c.categoria starting with ?"),
                              {codEvento, codCampeonato, rodada1});
    while (i.next())
        inscritos.insert({i.value(0).toInt(), i.value(1).toInt()});
    i.finish();

    const QSet<QString> colunas = colunasDaTabela(db);
    const QVector<int> pares = primeirasDoPar(1);
    for (int k = 1; k <= pares.size(); ++k) {
        const int p = pares.at(k - 1);
        const int carros[] = {rank[p], rank[p + 1]};
        // Only a code of 0 (or none) is an empty position: a car numbered 1
        // by the database races like any other.
        if (carros[0] <= 0 || carros[1] <= 0)
            continue;
        const QString nome = nomeDuelo(1, p);
        if (!colunas.contains(colunaVencedor(nome)) || !colunas.contains(colunaPerdedor(nome))) {
            out.avisos << QStringLiteral("A área de rodada deste banco de dados não tem as colunas %1 e %2: a "
                                         "categoria %3 não foi criada.")
                              .arg(colunaVencedor(nome), colunaPerdedor(nome), nome);
            continue;
        }
        QVector<int> &mesmas = categorias[nome];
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
                                        {nome, siglaDuelo(1, k), painelDuelo(p), codCampeonato});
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
            inscritos.insert({categoria, carro});
            ++out.inscricoesCriadas;
        }
    }
    tr.commit();
    return out;
}

bool marcaVencedor(int carroNaPosicao, int vencedorDoDuelo)
{
    return carroNaPosicao > 0 && carroNaPosicao == vencedorDoDuelo;
}

}  // namespace rodadas
