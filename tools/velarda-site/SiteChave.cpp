/*
 * Declares and reads the bracket's synced data. especies describes the three kinds the station
 * sends: the round area, the duel decisions and the track queue. criaTabelas makes their tables,
 * each keyed by (fonte, codigo) and carrying version columns. le loads an event's first area row
 * into a column-to-integer map, then its decisions and the names of the cars the row mentions.
 * duelos and proximo work only from that loaded Chave. filaAoVivo reads the queue of the event
 * whose queue changed last.
 */
#include "SiteChave.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>

namespace site::chave {

namespace {

// A field's name must outlive the list that points at it.
const char *guarda(const QString &nome)
{
    // A deque keeps earlier elements in place as it grows, so the pointers handed out stay valid
    // for the program's life.
    static std::deque<QByteArray> nomes;
    nomes.push_back(nome.toLatin1());
    return nomes.back().constData();
}

Campo inteiro(const char *n, bool obrigatorio = false) { return {n, Tipo::Inteiro, true, obrigatorio}; }
Campo texto(const char *n) { return {n, Tipo::Texto, true, false}; }

// Any failure becomes a VelardaError carrying the driver's text.
void direto(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(store::driverText(q.lastError())));
}

// The version columns shared by all three tables. The trailing comma lets "primary key" follow.
const char kVersao[] = " versao integer, alterado varchar(19), assinatura varchar(64),";

Carro carroDe(const QSqlQuery &q, int i)
{
    return Carro{q.value(i).toString(), q.value(i + 1).toString(), q.value(i + 2).toString()};
}

}  // namespace

QList<Especie> especies()
{
    // Built once. The area's fields gain one optional integer per rodadas column, their names held
    // alive by guarda.
    static const QList<Especie> lista = [] {
        Especie area{"/server/cad_area_rodada.php", "area_rodada",
                     {inteiro("CODIGO", true), inteiro("COD_EVENTO", true), inteiro("COD_CAMPEONATO", true)},
                     {{"ALTERADO", Tipo::DataHora, true, false}}};
        for (const QString &c : rodadas::colunasDaArea())
            area.campos << inteiro(guarda(c));
        return QList<Especie>{
            area,
            {"/server/cad_duelo_decisao.php", "duelo_decisao",
             {inteiro("CODIGO", true), inteiro("COD_EVENTO", true), texto("DUELO"), texto("MODO"),
              inteiro("COD_VENCEDOR"), inteiro("COD_PERDEDOR"), inteiro("COD_CAMPEONATO", true)},
             {{"ALTERADO", Tipo::DataHora, true, false}}},
            {"/server/cad_fila_pista.php", "fila_pista",
             {inteiro("CODIGO", true), inteiro("COD_EVENTO", true), inteiro("COD_CATEGORIA_A"), texto("PLACA_A"),
              inteiro("COD_CATEGORIA_B"), texto("PLACA_B"), texto("DUELO"), texto("SITUACAO"),
              inteiro("COD_CAMPEONATO", true)},
             {{"ALTERADO", Tipo::DataHora, true, false}}},
        };
    }();
    return lista;
}

// Column names are lowercased to match; "if not exists" makes repeated calls harmless.
void criaTabelas(const QSqlDatabase &db)
{
    QStringList colunas;
    for (const QString &c : rodadas::colunasDaArea())
        colunas << c.toLower() + QStringLiteral(" integer");
    direto(db, QStringLiteral("create table if not exists area_rodada (fonte integer not null, codigo integer not null,"
                              " cod_evento integer, cod_campeonato integer, %1,%2 primary key (fonte, codigo))")
                   .arg(colunas.join(QStringLiteral(", ")), QLatin1String(kVersao)));
    direto(db, QStringLiteral("create table if not exists duelo_decisao (fonte integer not null, codigo integer not null,"
                              " cod_evento integer, duelo varchar(255), modo varchar(255), cod_vencedor integer,"
                              " cod_perdedor integer, cod_campeonato integer,%1 primary key (fonte, codigo))")
                   .arg(QLatin1String(kVersao)));
    direto(db, QStringLiteral("create table if not exists fila_pista (fonte integer not null, codigo integer not null,"
                              " cod_evento integer, cod_categoria_a integer, placa_a varchar(255),"
                              " cod_categoria_b integer, placa_b varchar(255), duelo varchar(255),"
                              " situacao varchar(255), cod_campeonato integer,%1 primary key (fonte, codigo))")
                   .arg(QLatin1String(kVersao)));
    // Both indexes match the (fonte, cod_evento) lookups in temChave, le and filaAoVivo.
    direto(db, QStringLiteral("create index if not exists area_rodada_evento on area_rodada (fonte, cod_evento)"));
    direto(db, QStringLiteral("create index if not exists fila_pista_evento on fila_pista (fonte, cod_evento)"));
}

QVector<Duelo> Chave::duelos(int rodada) const
{
    QVector<Duelo> out;
    const rodadas::Posicoes pos = posicoes(rodada);
    // Each pair's cars sit at its first place and the next one. A pair missing either car is
    // dropped.
    for (int p : rodadas::primeirasDoPar(rodada)) {
        Duelo d;
        d.rodada = rodada;
        d.primeira = p;
        d.nome = rodadas::nomeDuelo(rodada, p);
        d.carro1 = pos.value(p);
        d.carro2 = pos.value(p + 1);
        if (d.carro1 <= 0 || d.carro2 <= 0)
            continue;
        d.vencedor = rodadas::vencedorValido(d.carro1, d.carro2, linha.value(rodadas::colunaVencedor(d.nome)));
        // The mode is looked up only for a decided duel; a pending one keeps Duelo's default.
        if (d.vencedor)
            d.modo = rodadas::modoDoDuelo(linha, d.nome, notas);
        out << d;
    }
    return out;
}

bool temChave(const QSqlDatabase &db, int fonte, int codEvento)
{
    QStringList algum;
    // True when any rank slot of the event's area rows holds a car.
    for (int n = 1; n <= rodadas::kPosicoes; ++n)
        algum << rodadas::colunaPosicao(rodadas::prefixoRank(), n).toLower() + QStringLiteral(" > 0");
    QSqlQuery q = store::exec(db, QStringLiteral("select 1 from area_rodada where fonte = ? and cod_evento = ? and (%1)")
                                      .arg(algum.join(QStringLiteral(" or "))),
                              {fonte, codEvento});
    return q.next();
}

Chave le(const QSqlDatabase &db, const EventoPagina &e)
{
    Chave c;
    c.evento = e;
    {
        QSqlQuery q = store::exec(db, QStringLiteral("select * from area_rodada where fonte = ? and cod_evento = ?"
                                                     " order by codigo limit 1"),
                                  {e.conta, e.codigo});
        // With no area row, the Chave stays empty and achado stays false.
        if (!q.next())
            return c;
        const QSqlRecord r = q.record();
        // Names are uppercased so they match the rodadas column names whatever case the driver
        // returns. Null values read as 0.
        for (int i = 0; i < r.count(); ++i)
            c.linha.insert(r.fieldName(i).toUpper(), q.value(i).toInt());
    }
    const rodadas::Posicoes rank = c.rank();
    // The bracket counts as found only when the initial rank holds a car.
    c.achado = std::any_of(rank.cbegin(), rank.cend(), [](int v) { return v > 0; });
    {
        QSqlQuery q = store::exec(db, QStringLiteral("select duelo, modo, cod_vencedor, cod_perdedor from duelo_decisao"
                                                     " where fonte = ? and cod_evento = ? order by codigo"),
                                  {e.conta, e.codigo});
        while (q.next())
            c.notas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    }
    // Cars come from the whole championship, not the event, so the list is filtered below.
    QSqlQuery q = store::exec(db, QStringLiteral("select codigo, placa, piloto, veiculo from veiculo"
                                                 " where fonte = ? and cod_campeonato = ?"),
                              {e.conta, e.codCampeonato});
    QSet<int> nomeados;
    // Every positive value of the row is collected, so carros only holds codes the row contains.
    for (auto it = c.linha.cbegin(); it != c.linha.cend(); ++it)
        if (it.value() > 0)
            nomeados.insert(it.value());
    while (q.next())
        if (nomeados.contains(q.value(0).toInt()))
            c.carros.insert(q.value(0).toInt(), carroDe(q, 1));
    return c;
}

// Finds the first undecided duel for the car, going through rounds in order. An empty texto means
// none, which pagina and dados both test.
ProximoDuelo proximo(const Chave &c, int codVeiculo)
{
    ProximoDuelo p;
    if (!c.achado || codVeiculo <= 0)
        return p;
    for (int r = 1; r <= rodadas::kRodadas; ++r)
        for (const Duelo &d : c.duelos(r))
            if (d.vencedor == 0 && (d.carro1 == codVeiculo || d.carro2 == codVeiculo)) {
                p.duelo = d.nome;
                p.rodada = r;
                p.adversario = d.carro1 == codVeiculo ? d.carro2 : d.carro1;
                // An opponent missing from carros leaves number and pilot empty; the pilot is only
                // appended when present.
                const Carro outro = c.carros.value(p.adversario);
                p.numero = outro.placa;
                p.piloto = outro.piloto;
                p.texto = d.nome + QStringLiteral(" contra #") + p.numero;
                if (!p.piloto.isEmpty())
                    p.texto += QLatin1Char(' ') + p.piloto;
                return p;
            }
    return p;
}

// The queue row with the latest change time, then the highest code, picks the account and event.
// Up to ten of that event's rows whose situation is F, or null, are then listed in code order.
QJsonArray filaAoVivo(const QSqlDatabase &db)
{
    QJsonArray out;
    int fonte = 0, evento = 0;
    {
        // A copy without its time (the design's form) comes last on both engines.
        QSqlQuery q = store::exec(db, QStringLiteral("select fonte, cod_evento from fila_pista"
                                                     " order by coalesce(alterado, '') desc, codigo desc limit 1"));
        if (!q.next())
            return out;
        fonte = q.value(0).toInt();
        evento = q.value(1).toInt();
    }
    // Per side: the pilot is matched by plate, ignoring case, within the championship, plus the
    // category's acronym; min() picks one when several match.
    const auto carro = [](const char *lado) {
        const QString l = QLatin1String(lado);
        return QStringLiteral("(select min(v.piloto) from veiculo v where v.fonte = f.fonte and v.cod_campeonato ="
                              " f.cod_campeonato and upper(v.placa) = upper(f.placa_%1)),"
                              " (select min(c.sigla) from categoria c where c.fonte = f.fonte and c.codigo ="
                              " f.cod_categoria_%1)")
            .arg(l);
    };
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select f.duelo, f.placa_a, %1, f.placa_b, %2 from fila_pista f"
                                             " where f.fonte = ? and f.cod_evento = ? and coalesce(f.situacao, 'F') = 'F'"
                                             " order by f.codigo limit 10")
                                  .arg(carro("a"), carro("b")),
                              {fonte, evento});
    // Each side takes three consecutive columns (plate, pilot, acronym): side a from column 1,
    // side b from column 4.
    const auto lado = [&q](int i) {
        return QJsonObject{{QStringLiteral("numero"), q.value(i).toString()},
                           {QStringLiteral("piloto"), q.value(i + 1).toString()},
                           {QStringLiteral("categoria"), q.value(i + 2).toString()}};
    };
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("duelo"), q.value(0).toString()},
                               {QStringLiteral("a"), lado(1)},
                               {QStringLiteral("b"), lado(4)}});
    return out;
}

}  // namespace site::chave
