/*
 * Opens the site's database and keeps the posted records in it, then reads them back for the
 * pages. The connection comes from `leConfig`: the SQLite file site.db in the data folder, or
 * PostgreSQL when site.ini names a database. `abre` creates and upgrades the tables before
 * anything else uses the connection, which is kept under a name and reached through `db()`.
 * `conta` and `fonte` turn an account name and a station base into the numbers every record is
 * keyed by. `grava` stores one record by revision and moves a replaced run into
 * `resultados_anterior`; the other methods are the pages' reads.
 */
#include "SiteStore.h"

#include "RunTimes.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace site {

namespace {

// One text for both engines: SQLite takes the PostgreSQL type names.
#define VERSAO_COLUNAS " versao integer, alterado varchar(19), assinatura varchar(64),"
// Shared by `resultados` and `resultados_anterior`, so the history table has every column of the
// live one; `substitui` copies rows between them by the live table's own column names.
#define RESULTADOS_COLUNAS                                                                                       \
    " codigo integer not null, cod_evento integer, cod_veiculo integer, cod_categoria integer,"                 \
    " lado_pista varchar(255), vel_final double precision, status varchar(255), bateria varchar(255),"          \
    " data varchar(10), hora varchar(8), reacao double precision, tpista double precision,"                     \
    " tfinal double precision, tpes double precision, t50 double precision, tbonus double precision,"           \
    " tpenalizacao double precision, tvel_final double precision, t100 double precision,"                       \
    " cod_campeonato integer, vel_inicial double precision, motivo varchar(255)," VERSAO_COLUNAS

// Every record table is keyed by (fonte, codigo). `if not exists` makes reopening a site harmless,
// and it leaves an older site's tables in their old shape until `atualizaTabelas` upgrades them.
const char *const kTabelas[] = {
    "create table if not exists conta (id integer primary key, nome varchar(80) not null unique)",
    // base: the station database's identity; empty for the design's form.
    "create table if not exists fonte (id integer primary key, conta integer not null, base varchar(32) not null,"
    " unique (conta, base))",
    "create table if not exists campeonato (fonte integer not null, codigo integer not null,"
    " campeonato varchar(255), detalhes varchar(255), bonus varchar(255), tempo_minimo varchar(255),"
    " jeep varchar(255), patrocinador varchar(255), larg_lancada varchar(1)," VERSAO_COLUNAS
    " primary key (fonte, codigo))",
    "create table if not exists categoria (fonte integer not null, codigo integer not null,"
    " categoria varchar(255), sigla varchar(255), descricao varchar(255), codigo_camp integer,"
    " tempo_minimo double precision, cod_campeonato integer," VERSAO_COLUNAS " primary key (fonte, codigo))",
    "create table if not exists evento (fonte integer not null, codigo integer not null, evento varchar(255),"
    " data varchar(10), local varchar(255), cod_campeonato integer," VERSAO_COLUNAS " primary key (fonte, codigo))",
    "create table if not exists veiculo (fonte integer not null, codigo integer not null, placa varchar(255),"
    " veiculo varchar(255), piloto varchar(255), cidade varchar(255), detalhes_veiculo varchar(255),"
    " equipe varchar(255), cod_campeonato integer," VERSAO_COLUNAS " primary key (fonte, codigo))",
    "create table if not exists resultados (fonte integer not null," RESULTADOS_COLUNAS
    " primary key (fonte, codigo))",
    // The copies a newer revision replaced, in the order they were replaced.
    "create table if not exists resultados_anterior (fonte integer not null, ordem integer not null,"
    RESULTADOS_COLUNAS " primary key (fonte, codigo, ordem))",
};

// After the upgrade of an older site's tables: they name the new column.
const char *const kIndices[] = {
    "create index if not exists resultados_evento on resultados (fonte, cod_evento, cod_categoria, cod_veiculo)",
    "create index if not exists veiculo_placa on veiculo (fonte, cod_campeonato, placa)",
};

// The record tables whose old column `conta` is renamed and which receive the revision columns in
// `atualizaTabelas`.
const char *const kRegistros[] = {"campeonato", "categoria", "evento", "veiculo", "resultados"};

// Columns a site made by an older build lacks: the revision's in every
// record table, and these.
struct Coluna {
    // `tabela` may be null, as in `kColunasVersao`, where `atualizaTabelas` supplies each table in
    // turn.
    const char *tabela, *nome, *tipo;
};
// Each entry is checked on its own and added only when its table lacks it, so a site that is
// already current runs no `alter table` here.
const Coluna kNovasColunas[] = {
    {"campeonato", "larg_lancada", "varchar(1)"},
    {"resultados", "motivo", "varchar(255)"},
    // The slip's labels, dial-ins and handicap classes.
    {"evento", "comprimento_pista", "integer"},
    {"evento", "parcial01", "integer"},
    {"evento", "parcial02", "integer"},
    {"evento", "parcial03", "integer"},
    {"categoria", "tree_mode", "integer"},
    {"categoria", "dial_auto", "varchar(1)"},
    {"resultados", "dial", "double precision"},
    {"resultados_anterior", "dial", "double precision"},
};
// Paired with each of the five `kRegistros` tables: 15 columns, checked like the rest.
const Coluna kColunasVersao[] = {
    {nullptr, "versao", "integer"},
    {nullptr, "alterado", "varchar(19)"},
    {nullptr, "assinatura", "varchar(64)"},
};

// What tells two copies of one revision apart: every stored column's value.
QString assinatura(const QList<QPair<QString, QVariant>> &colunas)
{
    // The column name, a marker or "=" with the value, then a zero byte. A null therefore differs
    // from an empty or "null" text, and the same values in another column order give another
    // signature.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto &c : colunas) {
        h.addData(c.first.toUtf8());
        const QVariant &v = c.second;
        if (v.isNull())
            h.addData(QByteArrayView("\1null", 5));
        else if (v.typeId() == QMetaType::Double)
            h.addData(QByteArray("=") + QByteArray::number(v.toDouble(), 'g', 17));
        else
            h.addData(QByteArray("=") + v.toString().toUtf8());
        h.addData(QByteArrayView("\0", 1));
    }
    // 64 hex characters, the width of the `assinatura` column.
    return QString::fromLatin1(h.result().toHex());
}

// Statements without parameters: PostgreSQL's driver cannot prepare a DDL text.
void direto(const QSqlDatabase &db, const QString &sql)
{
    // Any failure becomes a VelardaError, which `abre` turns into its error text.
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(store::driverText(q.lastError())));
}

// Takes the held copy out of the way of its replacement; a run's copy is
// kept, so its pages can show what the correction changed.
void substitui(const QSqlDatabase &d, const QString &tabela, int fonte, int codigo)
{
    // Only runs keep history; a championship, category, event or vehicle copy is simply deleted.
    if (tabela == QLatin1String("resultados")) {
        // The columns are read from the live table, so columns added by an upgrade are carried
        // too; `resultados_anterior` must hold each of them, which is why `dial` is added to both
        // tables.
        const QSqlRecord campos = d.record(tabela);
        QStringList nomes;
        for (int i = 0; i < campos.count(); ++i)
            nomes << campos.fieldName(i);
        const QString lista = nomes.join(QLatin1Char(','));
        // The copy's `ordem` is one past this run's highest: the first copy replaced gets 1, the
        // next 2. The parameters are fonte and codigo twice, once for the subquery and once for
        // the copied row.
        store::exec(d,
                    QStringLiteral("insert into resultados_anterior (ordem, %1) select (select coalesce(max(ordem), 0) + 1"
                                   " from resultados_anterior where fonte = ? and codigo = ?), %1 from resultados"
                                   " where fonte = ? and codigo = ?")
                        .arg(lista),
                    {fonte, codigo, fonte, codigo});
    }
    // Clears the key for the insert that `grava` runs next in the same transaction.
    store::exec(d, QStringLiteral("delete from %1 where fonte = ? and codigo = ?").arg(tabela), {fonte, codigo});
}

}  // namespace

// `arquivo` is always set. Only a `banco` key under [postgresql] switches to PostgreSQL, with host
// localhost and port 5432 when absent; otherwise the ConfigBanco defaults stand.
ConfigBanco leConfig(const QString &pasta)
{
    ConfigBanco c;
    c.arquivo = QDir(pasta).filePath(QStringLiteral("site.db"));
    QSettings ini(QDir(pasta).filePath(QStringLiteral("site.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("postgresql"));
    if (ini.contains(QStringLiteral("banco"))) {
        c.driver = QStringLiteral("QPSQL");
        c.host = ini.value(QStringLiteral("host"), QStringLiteral("localhost")).toString();
        c.porta = ini.value(QStringLiteral("porta"), 5432).toInt();
        c.banco = ini.value(QStringLiteral("banco")).toString();
        c.usuario = ini.value(QStringLiteral("usuario")).toString();
        c.senha = ini.value(QStringLiteral("senha")).toString();
    }
    return c;
}

bool SiteStore::abre(const ConfigBanco &config, const QString &nomeConexao, QString *erro)
{
    // Set before the open, so the destructor removes the named connection even when opening fails.
    m_conexao = nomeConexao;
    QSqlDatabase db = QSqlDatabase::addDatabase(config.driver, nomeConexao);
    if (config.driver == QLatin1String("QSQLITE")) {
        db.setDatabaseName(config.arquivo);
        // A post that meets another connection's lock waits up to 10 seconds before failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(config.host);
        db.setPort(config.porta);
        db.setDatabaseName(config.banco);
        db.setUserName(config.usuario);
        db.setPassword(config.senha);
    }
    // `erro` is written without a check, so callers must pass one.
    if (!db.open()) {
        *erro = store::driverText(db.lastError());
        return false;
    }
    try {
        if (config.driver == QLatin1String("QSQLITE")) {
            // The pages read while posts arrive. An "ok" marks the record on
            // the station for good: every commit reaches the disk first.
            direto(db, QStringLiteral("pragma journal_mode=wal"));
            direto(db, QStringLiteral("pragma synchronous=full"));
        }
        // Tables first, then the upgrade, then the indices: the indices name `fonte` and new
        // columns that an older site has only after `atualizaTabelas`.
        for (const char *sql : kTabelas)
            direto(db, QLatin1String(sql));
        {
            // All of the upgrade or none: a half-renamed site would lose its addresses.
            store::Transacao t(db);
            atualizaTabelas(db);
            t.commit();
        }
        for (const char *sql : kIndices)
            direto(db, QLatin1String(sql));
    } catch (const VelardaError &e) {
        *erro = e.message();
        return false;
    }
    return true;
}

// An empty name means `abre` was never called and there is no connection to remove.
SiteStore::~SiteStore()
{
    if (m_conexao.isEmpty())
        return;
    // Closed through a temporary that is gone before `removeDatabase`, which wants no handle to
    // the connection left in use.
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

// `false`: hands back the connection as it is, without opening it.
QSqlDatabase SiteStore::db() const { return QSqlDatabase::database(m_conexao, false); }

// An insert-if-absent numbered one past the highest id, then a lookup. A repeated name inserts
// nothing and gets its first id; 0 only when the row is still not there.
int SiteStore::conta(const QString &nome)
{
    const QSqlDatabase d = db();
    store::exec(d, QStringLiteral("insert into conta (id, nome) select (select coalesce(max(id), 0) + 1 from conta), ?"
                                  " where not exists (select 1 from conta where nome = ?)"),
                {nome, nome});
    QSqlQuery q = store::exec(d, QStringLiteral("select id from conta where nome = ?"), {nome});
    return q.next() ? q.value(0).toInt() : 0;
}

// A site made by an older build kept one copy per account: its column
// "conta" becomes "fonte", and each account's records become those of its
// design-form database numbered as the account was, so old addresses stay.
void SiteStore::atualizaTabelas(const QSqlDatabase &db)
{
    // Records whether any table was renamed, which alone triggers the `fonte` rows at the end.
    bool renomeou = false;
    for (const char *t : kRegistros) {
        const QSqlRecord campos = db.record(QLatin1String(t));
        // Renamed only while `conta` exists and `fonte` does not, so running the upgrade again
        // changes nothing.
        if (campos.contains(QStringLiteral("conta")) && !campos.contains(QStringLiteral("fonte"))) {
            direto(db, QStringLiteral("alter table %1 rename column conta to fonte").arg(QLatin1String(t)));
            renomeou = true;
        }
    }
    // The 10 listed columns plus 3 revision columns for each of 5 tables: 25 checks.
    QList<Coluna> novas(std::begin(kNovasColunas), std::end(kNovasColunas));
    for (const char *t : kRegistros)
        for (const Coluna &c : kColunasVersao)
            novas.append({t, c.nome, c.tipo});
    for (const Coluna &c : novas)
        if (!db.record(QLatin1String(c.tabela)).contains(QLatin1String(c.nome)))
            direto(db, QStringLiteral("alter table %1 add column %2 %3")
                           .arg(QLatin1String(c.tabela), QLatin1String(c.nome), QLatin1String(c.tipo)));
    // Each account id gets a `fonte` of the same number with base '', so a record's old number
    // still finds it. `not in` keeps a second run from duplicating rows.
    if (renomeou)
        direto(db, QStringLiteral("insert into fonte (id, conta, base) select id, id, '' from conta"
                                  " where id not in (select id from fonte)"));
}

// Same insert-then-select as `conta`: a null base is stored and matched as ''. After an upgrade
// the fonte ids equal the account ids, and new sources are numbered past the highest. Returns 0
// only if the row is absent.
int SiteStore::fonte(int conta, const QString &base)
{
    const QSqlDatabase d = db();
    // The design's form comes without a base: its records are the account's own ('').
    store::exec(d, QStringLiteral("insert into fonte (id, conta, base) select (select coalesce(max(id), 0) + 1 from fonte),"
                                  " ?, coalesce(?, '') where not exists (select 1 from fonte where conta = ?"
                                  " and base = coalesce(?, ''))"),
                {conta, base, conta, base});
    QSqlQuery q = store::exec(d, QStringLiteral("select id from fonte where conta = ? and base = coalesce(?, '')"),
                              {conta, base});
    return q.next() ? q.value(0).toInt() : 0;
}

// Returns Novo when the record was written, Existe when the held copy stands.
SiteStore::Resultado SiteStore::grava(int conta, const Registro &r)
{
    const QSqlDatabase d = db();
    const QString tabela = QLatin1String(r.especie->tabela);
    // Inside a caller's transaction (a bulk load) the caller commits.
    store::Transacao t(d);
    // A write first: SQLite takes the write lock before this transaction
    // reads anything, so posts on other connections wait their turn
    // (busy time-out) instead of failing on a stale read.
    const int f = fonte(conta, r.base);
    // The signature of the incoming columns, compared with the stored one and written with the
    // copy.
    const QString sinal = assinatura(r.colunas);
    QSqlQuery q = store::exec(d, QStringLiteral("select versao, assinatura from %1 where fonte = ? and codigo = ?").arg(tabela),
                              {f, r.codigo});
    Resultado res = Resultado::Novo;
    if (q.next()) {
        const int guardada = q.value(0).toInt();
        // The design's form keeps the first copy; a revision replaces an older one,
        // or the same one when its content differs (a station's repaired file).
        if (r.versao == 0 || r.versao < guardada || (r.versao == guardada && q.value(1).toString() == sinal))
            res = Resultado::Existe;
        // Ends the read before `substitui` and the insert run on the same connection.
        q.finish();
        if (res == Resultado::Novo)
            substitui(d, tabela, f, r.codigo);
    }
    if (res == Resultado::Novo) {
        QStringList nomes{QStringLiteral("fonte")};
        QVariantList valores{f};
        for (const auto &c : r.colunas) {
            nomes << c.first;
            valores << c.second;
        }
        nomes << QStringLiteral("versao") << QStringLiteral("assinatura");
        // Revision 0 is stored as a null integer, which `toInt` later reads as 0.
        valores << (r.versao ? QVariant(r.versao) : QVariant(QMetaType(QMetaType::Int))) << sinal;
        store::exec(d, QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(tabela, nomes.join(QLatin1Char(',')),
                                QStringList(nomes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                    valores);
    }
    t.commit();
    return res;
}

// `onde` maps (fonte, codigo) to the championship's place in `out`; `conta` in each summary holds
// the fonte number.
QList<CampeonatoResumo> SiteStore::campeonatos()
{
    QList<CampeonatoResumo> out;
    QHash<QPair<int, int>, int> onde;
    {
        QSqlQuery q = store::exec(db(), QStringLiteral("select fonte, codigo, campeonato, patrocinador, detalhes"
                                                       " from campeonato order by campeonato, fonte, codigo"));
        while (q.next()) {
            CampeonatoResumo c;
            c.conta = q.value(0).toInt();
            c.codigo = q.value(1).toInt();
            c.campeonato = q.value(2).toString();
            c.patrocinador = q.value(3).toString();
            c.detalhes = q.value(4).toString();
            onde.insert({c.conta, c.codigo}, int(out.size()));
            out << c;
        }
    }
    // ISO dates stored as text sort by date, so each championship lists its newest event first.
    QSqlQuery q = store::exec(db(), QStringLiteral("select fonte, codigo, evento, local, data, cod_campeonato from evento"
                                                   " order by data desc, codigo desc"));
    while (q.next()) {
        EventoResumo e;
        e.conta = q.value(0).toInt();
        e.codigo = q.value(1).toInt();
        e.evento = q.value(2).toString();
        e.local = q.value(3).toString();
        e.data = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        // An event is matched within its own fonte; one whose championship is absent is left out
        // of every list.
        const auto it = onde.constFind({e.conta, q.value(5).toInt()});
        if (it != onde.constEnd())
            out[*it].eventos << e;
    }
    return out;
}

// `conta` is compared with `e.fonte`, so callers pass a fonte number. When the event is absent the
// page is returned without `achado` being set.
EventoPagina SiteStore::evento(int conta, int codigo)
{
    EventoPagina p;
    QSqlQuery q = store::exec(db(), QStringLiteral("select e.evento, e.local, e.data, e.cod_campeonato, c.campeonato,"
                                                   " c.larg_lancada, e.comprimento_pista, e.parcial01, e.parcial02"
                                                   " from evento e left join campeonato c"
                                                   " on c.fonte = e.fonte and c.codigo = e.cod_campeonato"
                                                   " where e.fonte = ? and e.codigo = ?"),
                              {conta, codigo});
    if (!q.next())
        return p;
    p.achado = true;
    p.conta = conta;
    p.codigo = codigo;
    p.ev.evento = q.value(0).toString();
    p.ev.local = q.value(1).toString();
    p.ev.data = QDate::fromString(q.value(2).toString(), Qt::ISODate);
    p.codCampeonato = q.value(3).toInt();
    p.campeonato = p.ev.campeonato = q.value(4).toString();
    // The left join leaves these empty when the championship is missing: no name, and `lancada`
    // false, as for any value but "S".
    p.ev.lancada = q.value(5).toString() == QLatin1String("S");
    // A station that does not send the distances leaves the labels generic.
    p.ev.comprimento = q.value(6).toInt();
    p.parcial01 = q.value(7).toInt();
    p.parcial02 = q.value(8).toInt();
    return p;
}

// The categories of the event's championship, in sigla order. Each is marked handicap when its
// `tree_mode` equals kTreeHandicap; `carrega` gets the fonte column and value to restrict what it
// loads.
QList<classif::Categoria> SiteStore::classificacao(const EventoPagina &e)
{
    QList<classif::Categoria> cats;
    QSqlQuery q = store::exec(db(), QStringLiteral("select codigo, sigla, categoria, tree_mode from categoria"
                                                   " where fonte = ? and cod_campeonato = ? order by sigla, codigo"),
                              {e.conta, e.codCampeonato});
    while (q.next()) {
        classif::Categoria c;
        c.codigo = q.value(0).toInt();
        c.sigla = q.value(1).toString();
        c.categoria = q.value(2).toString();
        c.handicap = q.value(3).toInt() == kTreeHandicap;
        cats << c;
    }
    classif::carrega(db(), e.codigo, 0, e.ev, cats, {QStringLiteral("fonte"), e.conta});
    return cats;
}

namespace {

// The order here is the one `leCorrida` reads by index: sigla 0, codigo 1, then bateria,
// lado_pista, status and hora to 5, the times from 6, eight more columns, and `tree_mode` last.
QString colunasCorrida(const char *t)
{
    const QString a = QLatin1String(t);
    QStringList out{QStringLiteral("c.sigla")};
    for (const char *n : {"codigo", "bateria", "lado_pista", "status", "hora"})
        out << a + QLatin1Char('.') + QLatin1String(n);
    out << tempos::colunas(a);
    for (const char *n : {"tpenalizacao", "alterado", "motivo", "cod_veiculo", "dial", "data", "cod_categoria",
                          "cod_evento"})
        out << a + QLatin1Char('.') + QLatin1String(n);
    out << QStringLiteral("c.tree_mode");
    return out.join(QLatin1Char(','));
}

CarroCorrida leCorrida(const QSqlQuery &q)
{
    CarroCorrida c;
    c.categoria = q.value(0).toString();
    c.codigo = q.value(1).toInt();
    c.bateria = q.value(2).toString();
    c.lado = q.value(3).toString();
    c.status = q.value(4).toString();
    c.hora = q.value(5).toString();
    // The times' columns start at index 6; `depois` is the first column past them.
    static_cast<tempos::Tempos &>(c) = tempos::le(q, 6);
    const int depois = 6 + tempos::kColunas;
    // Kept as QVariant, so a null penalty or dial stays distinct from zero.
    c.tpenalizacao = q.value(depois);
    c.alterado = q.value(depois + 1).toString();
    c.motivo = q.value(depois + 2).toString();
    c.codVeiculo = q.value(depois + 3).toInt();
    c.dial = q.value(depois + 4);
    c.data = QDate::fromString(q.value(depois + 5).toString(), Qt::ISODate);
    c.codCategoria = q.value(depois + 6).toInt();
    c.codEvento = q.value(depois + 7).toInt();
    c.handicap = q.value(depois + 8).toInt() == kTreeHandicap;
    return c;
}

}  // namespace

// The runs that `onde` (over "r", the runs table) selects, each with the copies it replaced.
QList<CarroCorrida> SiteStore::corridas(const QString &onde, const QVariantList &valores)
{
    // `onde` is written over alias "r". The second query joins `resultados_anterior` to `r` so the
    // same condition and values select the replaced copies of exactly the runs found first.
    QList<CarroCorrida> out;
    QHash<int, int> indice;
    {
        QSqlQuery q = store::exec(db(),
                                  QStringLiteral("select %1 from resultados r left join categoria c"
                                                 " on c.fonte = r.fonte and c.codigo = r.cod_categoria where %2"
                                                 " order by r.codigo")
                                      .arg(colunasCorrida("r"), onde),
                                  valores);
        while (q.next()) {
            // Run codigo, column 1, to its place in `out`; the earlier copies are attached by it.
            indice.insert(q.value(1).toInt(), int(out.size()));
            out << leCorrida(q);
        }
    }
    // With no runs there are no copies to look for, and the second query is skipped.
    if (out.isEmpty())
        return out;
    QSqlQuery q = store::exec(db(),
                              QStringLiteral("select %1 from resultados_anterior a join resultados r"
                                             " on r.fonte = a.fonte and r.codigo = a.codigo left join categoria c"
                                             " on c.fonte = a.fonte and c.codigo = a.cod_categoria where %2"
                                             " order by a.codigo, a.ordem")
                                  .arg(colunasCorrida("a"), onde),
                              valores);
    // Copies come in `ordem`, so each run's `anteriores` lists the oldest replaced copy first.
    while (q.next()) {
        const auto it = indice.constFind(q.value(1).toInt());
        if (it != indice.constEnd())
            out[*it].anteriores << leCorrida(q);
    }
    return out;
}

// An unknown vehicle gives a page without runs, and the runs query is not made.
CarroPagina SiteStore::carro(int conta, int codEvento, int codVeiculo)
{
    CarroPagina p;
    {
        QSqlQuery q = store::exec(db(), QStringLiteral("select placa, veiculo, piloto, cidade, equipe, detalhes_veiculo"
                                                       " from veiculo where fonte = ? and codigo = ?"),
                                  {conta, codVeiculo});
        if (!q.next())
            return p;
        p.achado = true;
        p.placa = q.value(0).toString();
        p.veiculo = q.value(1).toString();
        p.piloto = q.value(2).toString();
        p.cidade = q.value(3).toString();
        p.equipe = q.value(4).toString();
        p.detalhes = q.value(5).toString();
    }
    p.corridas = corridas(QStringLiteral("r.fonte = ? and r.cod_evento = ? and r.cod_veiculo = ?"),
                          {conta, codEvento, codVeiculo});
    return p;
}

CorridaPagina SiteStore::corrida(int conta, int codigo)
{
    CorridaPagina p;
    const QList<CarroCorrida> lista = corridas(QStringLiteral("r.fonte = ? and r.codigo = ?"), {conta, codigo});
    if (lista.isEmpty())
        return p;
    // The run is found in `corridas` with its earlier copies; the lookup below rereads its event,
    // giving -1 when it is missing.
    p.corrida = lista.first();
    QSqlQuery q = store::exec(db(), QStringLiteral("select cod_evento from resultados where fonte = ? and codigo = ?"),
                              {conta, codigo});
    p.evento = evento(conta, q.next() ? q.value(0).toInt() : -1);
    // Only the vehicle's identity is taken: with event -1 the runs this lists are not used.
    const CarroPagina c = carro(conta, -1, p.corrida.codVeiculo);
    // `achado` follows the event, so a run whose event is missing is reported as not found.
    p.achado = p.evento.achado;
    p.placa = c.placa;
    p.piloto = c.piloto;
    p.veiculo = c.veiculo;
    return p;
}

// Strips whitespace, '#' and '+' and upper-cases: " #12 a" becomes "12A".
QString SiteStore::numeroBusca(const QString &texto)
{
    QString n;
    for (const QChar c : texto)
        if (!c.isSpace() && c != QLatin1Char('#') && c != QLatin1Char('+'))
            n += c;
    return n.toUpper();
}

// An exact match on the upper-cased plate within the event's championship and fonte; text that
// strips to nothing returns no cars without a query.
QList<CarroAchado> SiteStore::busca(const EventoPagina &e, const QString &numero)
{
    const QString n = numeroBusca(numero);
    QList<CarroAchado> out;
    if (n.isEmpty())
        return out;
    QSqlQuery q = store::exec(db(), QStringLiteral("select codigo, placa, piloto, veiculo from veiculo"
                                                   " where fonte = ? and cod_campeonato = ? and upper(placa) = ?"
                                                   " order by piloto, codigo"),
                              {e.conta, e.codCampeonato, n});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// The name is put into the SQL text, so only the five record tables are accepted; any other gives
// -1.
int SiteStore::contagem(const QString &tabela)
{
    static const QStringList conhecidas{QStringLiteral("campeonato"), QStringLiteral("categoria"),
                                        QStringLiteral("evento"), QStringLiteral("veiculo"),
                                        QStringLiteral("resultados")};
    if (!conhecidas.contains(tabela))
        return -1;
    QSqlQuery q = store::exec(db(), QStringLiteral("select count(*) from %1").arg(tabela));
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace site
