/*
 * Keeps the shared call list in FILA_PISTA, where each row waits until its SITUACAO becomes "S"
 * (raced) or "X" (taken out). lista reads the waiting pairs with their categories' short codes.
 * inclui checks a typed pair against VEICULO and INSCRICAO before inserting it. acompanhaRodada
 * matches the duel-linked pairs to the latest built round, and salvou marks the pair whose run was
 * saved. Every state change goes through sai, whose conditional update lets two computers compete
 * for one pair with only one of them succeeding.
 */
#include "FilaChamada.h"

#include "Rodadas.h"
#include "SqlExec.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace fila {

namespace {
// A pair leaves the list by its state, never by deleting its row: the
// results site learns of the change like of any other (a deleted row has
// nothing left to publish). No state (a row of an older build) is waiting.
const char kNaFila[] = "coalesce(situacao, 'F')='F'";

// Returns whether this computer took the pair out (another may have first).
bool sai(const QSqlDatabase &db, int codigo, const char *situacao)
{
    // The waiting condition in the WHERE clause makes this a test-and-set. A row already marked S
    // or X is left alone, and numRowsAffected tells this caller whether its update won.
    QSqlQuery q = store::exec(db, QStringLiteral("update fila_pista set situacao=? where codigo=? and %1")
                                      .arg(QLatin1String(kNaFila)),
                              {QLatin1String(situacao), codigo});
    return q.numRowsAffected() > 0;
}

// Codes of zero or below and blank text become typed NULLs, so an empty lane stores NULL rather
// than 0 or "". Text that is kept is stored trimmed.
QVariant ouNulo(int codigo) { return codigo > 0 ? QVariant(codigo) : QVariant(QMetaType(QMetaType::Int)); }
QVariant ouNulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto.trimmed());
}

void insere(const QSqlDatabase &db, int codEvento, const Par &p)
{
    store::exec(db, QStringLiteral("insert into fila_pista (cod_evento, cod_categoria_a, placa_a, cod_categoria_b, "
                                   "placa_b, duelo) values (?, ?, ?, ?, ?, ?)"),
                {codEvento, ouNulo(p.categoriaA), ouNulo(p.placaA), ouNulo(p.categoriaB), ouNulo(p.placaB),
                 ouNulo(p.duelo)});
}
}  // namespace

QVector<Par> lista(const QSqlDatabase &db, int codEvento)
{
    QVector<Par> out;
    // The WHERE clause spells out the same waiting test as kNaFila. The left joins keep a pair
    // whose category is gone, with empty short codes. Ordering by codigo makes insertion order the
    // call order.
    QSqlQuery q = store::exec(db, QStringLiteral("select f.codigo, f.cod_categoria_a, f.placa_a, f.cod_categoria_b, "
                                                 "f.placa_b, f.duelo, ca.sigla, cb.sigla from fila_pista f "
                                                 "left join categoria ca on ca.codigo=f.cod_categoria_a "
                                                 "left join categoria cb on cb.codigo=f.cod_categoria_b "
                                                 "where f.cod_evento=? and coalesce(f.situacao, 'F')='F' "
                                                 "order by f.codigo"),
                              {codEvento});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(), q.value(3).toInt(),
                    q.value(4).toString().trimmed(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed(),
                    q.value(7).toString().trimmed()});
    return out;
}

QString inclui(const QSqlDatabase &db, int codCampeonato, int codEvento, const Par &par)
{
    // A pair with both lanes empty is refused before any query runs.
    if (par.placaA.trimmed().isEmpty() && par.placaB.trimmed().isEmpty())
        return QStringLiteral("Digite o número de pelo menos um carro.");
    store::Transacao tr(db);
    // Each lane is checked in turn, and an empty plate skips its lane, so a car alone in either
    // lane passes. A refusal returns before commit, so nothing is inserted.
    for (const auto &[categoria, placa, pista] :
         {std::tuple{par.categoriaA, par.placaA.trimmed(), 'A'}, std::tuple{par.categoriaB, par.placaB.trimmed(), 'B'}}) {
        if (placa.isEmpty())
            continue;
        if (categoria <= 0)
            return QStringLiteral("Escolha a categoria da pista %1.").arg(QLatin1Char(pista));
        // The query gives one row per car with this plate in the championship, plus a count of its
        // valid (VALIDO='S') inscriptions in this event and category. No row means an unknown car;
        // a count of 0 means the car is not approved there.
        QSqlQuery q = store::exec(db, QStringLiteral("select v.codigo, (select count(*) from inscricao i where "
                                                     "i.cod_veiculo=v.codigo and i.cod_evento=? and "
                                                     "i.cod_categoria=? and i.valido='S') from veiculo v where "
                                                     "v.cod_campeonato=? and v.placa=?"),
                                  {codEvento, categoria, codCampeonato, placa});
        if (!q.next())
            return QStringLiteral("O carro %1 não está cadastrado neste campeonato.").arg(placa);
        if (q.value(1).toInt() == 0)
            return QStringLiteral("O carro %1 não está inscrito (aprovado) nesta categoria.").arg(placa);
    }
    insere(db, codEvento, par);
    tr.commit();
    return QString();
}

// The row is marked X, never deleted. The result of sai is dropped, so a pair another computer
// already took out stays as it was.
void remove(const QSqlDatabase &db, int codigo) { sai(db, codigo, "X"); }

int acompanhaRodada(const QSqlDatabase &db, int codCampeonato, int codEvento)
{
    store::Transacao tr(db);
    const QHash<QString, int> linha = rodadas::leLinha(db, codEvento);
    int rodada = 0;
    // The scan runs from the last round down and stops at the first round with any positioned car
    // (code > 0). With no positions anywhere, rodada stays 0, devem stays empty, and every duel
    // pair on the list is taken out below.
    for (int r = rodadas::kRodadas; r >= 1 && rodada == 0; --r) {
        const rodadas::Posicoes p = rodadas::posicoes(linha, rodadas::prefixoRodada(r));
        if (std::any_of(p.cbegin(), p.cend(), [](int c) { return c > 0; }))
            rodada = r;
    }
    // What the list must hold for the list: duel name → its pair.
    QHash<QString, Par> devem;
    QStringList ordem;
    if (rodada > 0) {
        const rodadas::Posicoes p = rodadas::posicoes(linha, rodadas::prefixoRodada(rodada));
        // pendentes gives the undecided pairs, each by index into the positions, where p[par] and
        // p[par + 1] are the duel's two cars.
        const QVector<int> faltam = rodadas::pendentes(rodada, p, rodadas::vencedores(linha, rodada));
        for (int par : faltam) {
            const QString nome = rodadas::nomeDuelo(rodada, par);
            // When several categories share the duel's name, first 1 ordered by codigo takes the
            // lowest code. Both lanes get that category, and the subqueries turn the two car codes
            // into plates.
            QSqlQuery q = store::exec(db, QStringLiteral("select first 1 c.codigo, (select placa from veiculo where "
                                                         "codigo=?), (select placa from veiculo where codigo=?) from "
                                                         "categoria c where c.cod_campeonato=? and c.categoria=? "
                                                         "order by c.codigo"),
                                      {p[par], p[par + 1], codCampeonato, nome});
            // A duel whose category is missing cannot be called to the lanes.
            if (!q.next())
                continue;
            Par d;
            d.categoriaA = d.categoriaB = q.value(0).toInt();
            d.placaA = q.value(1).toString().trimmed();
            d.placaB = q.value(2).toString().trimmed();
            d.duelo = nome;
            devem.insert(nome, d);
            ordem << nome;
        }
    }
    // A waiting duel row stays only if the round still wants that duel, with the same plates in
    // the same lanes, and only the first such row stays. Stale, changed or repeated rows are
    // marked X. Typed pairs, whose duelo is empty, are never touched.
    QSet<QString> presentes;
    for (const Par &f : lista(db, codEvento)) {
        if (f.duelo.isEmpty())
            continue;
        const Par d = devem.value(f.duelo);
        if (d.duelo.isEmpty() || d.placaA != f.placaA || d.placaB != f.placaB || presentes.contains(f.duelo))
            sai(db, f.codigo, "X");
        else
            presentes.insert(f.duelo);
    }
    // Missing duels are inserted in race order after the rows already waiting, since the list is
    // read in codigo order.
    for (const QString &nome : ordem)
        if (!presentes.contains(nome))
            insere(db, codEvento, devem.value(nome));
    tr.commit();
    return rodada;
}

bool salvou(const QSqlDatabase &db, int codEvento, const Par &naPista)
{
    // Plates are compared as sets, so lanes swapped still match, and a lone car matches its row
    // because lista reads a NULL plate as "". For example, on track {"12","7"} in categories
    // {3,3}, with waiting rows 5 {"7","12"}/{3,4} and 8 {"12","7"}/{3,3}: mesmosCarros becomes 5,
    // mesmoTudo becomes 8, and row 8 leaves. Without a category match, row 5 would leave.
    const QSet<QString> carros{naPista.placaA.trimmed(), naPista.placaB.trimmed()};
    const QSet<int> categorias{naPista.categoriaA, naPista.categoriaB};
    int mesmosCarros = 0, mesmoTudo = 0;
    for (const Par &f : lista(db, codEvento)) {
        if (QSet<QString>{f.placaA, f.placaB} != carros)
            continue;
        if (mesmosCarros == 0)
            mesmosCarros = f.codigo;
        if (QSet<int>{f.categoriaA, f.categoriaB} == categorias) {
            mesmoTudo = f.codigo;
            break;
        }
    }
    const int primeiro = mesmoTudo ? mesmoTudo : mesmosCarros;
    if (primeiro == 0)
        return false;
    // The other computer may have taken it out first: that is no failure.
    return sai(db, primeiro, "S");
}

}  // namespace fila
