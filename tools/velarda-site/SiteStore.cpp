#include "SiteStore.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QDir>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace site {

namespace {

// One text for both engines: SQLite takes the PostgreSQL type names.
const char *const kTabelas[] = {
    "create table if not exists conta (id integer primary key, nome varchar(80) not null unique)",
    "create table if not exists campeonato (conta integer not null, codigo integer not null,"
    " campeonato varchar(255), detalhes varchar(255), bonus varchar(255), tempo_minimo varchar(255),"
    " jeep varchar(255), patrocinador varchar(255), primary key (conta, codigo))",
    "create table if not exists categoria (conta integer not null, codigo integer not null,"
    " categoria varchar(255), sigla varchar(255), descricao varchar(255), codigo_camp integer,"
    " tempo_minimo double precision, cod_campeonato integer, primary key (conta, codigo))",
    "create table if not exists evento (conta integer not null, codigo integer not null, evento varchar(255),"
    " data varchar(10), local varchar(255), cod_campeonato integer, primary key (conta, codigo))",
    "create table if not exists veiculo (conta integer not null, codigo integer not null, placa varchar(255),"
    " veiculo varchar(255), piloto varchar(255), cidade varchar(255), detalhes_veiculo varchar(255),"
    " equipe varchar(255), cod_campeonato integer, primary key (conta, codigo))",
    "create table if not exists resultados (conta integer not null, codigo integer not null,"
    " cod_evento integer, cod_veiculo integer, cod_categoria integer, lado_pista varchar(255),"
    " vel_final double precision, status varchar(255), bateria varchar(255), data varchar(10), hora varchar(8),"
    " reacao double precision, tpista double precision, tfinal double precision, tpes double precision,"
    " t50 double precision, tbonus double precision, tpenalizacao double precision,"
    " tvel_final double precision, t100 double precision, cod_campeonato integer,"
    " vel_inicial double precision, primary key (conta, codigo))",
    "create index if not exists resultados_evento on resultados (conta, cod_evento, cod_categoria, cod_veiculo)",
    "create index if not exists veiculo_placa on veiculo (conta, cod_campeonato, placa)",
};

// Statements without parameters: PostgreSQL's driver cannot prepare a DDL text.
void direto(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(store::driverText(q.lastError())));
}

}  // namespace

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
    m_conexao = nomeConexao;
    QSqlDatabase db = QSqlDatabase::addDatabase(config.driver, nomeConexao);
    if (config.driver == QLatin1String("QSQLITE")) {
        db.setDatabaseName(config.arquivo);
    } else {
        db.setHostName(config.host);
        db.setPort(config.porta);
        db.setDatabaseName(config.banco);
        db.setUserName(config.usuario);
        db.setPassword(config.senha);
    }
    if (!db.open()) {
        *erro = store::driverText(db.lastError());
        return false;
    }
    try {
        if (config.driver == QLatin1String("QSQLITE")) {
            // The pages read while posts arrive; a lost post is resent by the station.
            direto(db, QStringLiteral("pragma journal_mode=wal"));
            direto(db, QStringLiteral("pragma synchronous=normal"));
        }
        for (const char *sql : kTabelas)
            direto(db, QLatin1String(sql));
    } catch (const VelardaError &e) {
        *erro = e.message();
        return false;
    }
    return true;
}

SiteStore::~SiteStore()
{
    if (m_conexao.isEmpty())
        return;
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

QSqlDatabase SiteStore::db() const { return QSqlDatabase::database(m_conexao, false); }

int SiteStore::conta(const QString &nome)
{
    const QSqlDatabase d = db();
    store::exec(d, QStringLiteral("insert into conta (id, nome) select (select coalesce(max(id), 0) + 1 from conta), ?"
                                  " where not exists (select 1 from conta where nome = ?)"),
                {nome, nome});
    QSqlQuery q = store::exec(d, QStringLiteral("select id from conta where nome = ?"), {nome});
    return q.next() ? q.value(0).toInt() : 0;
}

SiteStore::Resultado SiteStore::grava(int conta, const Registro &r)
{
    QStringList nomes{QStringLiteral("conta")};
    QVariantList valores{conta};
    for (const auto &c : r.colunas) {
        nomes << c.first;
        valores << c.second;
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3) on conflict (conta, codigo) do nothing")
                            .arg(QLatin1String(r.especie->tabela), nomes.join(QLatin1Char(',')),
                                 QStringList(nomes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    QSqlQuery q = store::exec(db(), sql, valores);
    return q.numRowsAffected() == 1 ? Resultado::Novo : Resultado::Existe;
}

QList<CampeonatoResumo> SiteStore::campeonatos()
{
    QList<CampeonatoResumo> out;
    QHash<QPair<int, int>, int> onde;
    {
        QSqlQuery q = store::exec(db(), QStringLiteral("select conta, codigo, campeonato, patrocinador from campeonato"
                                                       " order by campeonato, conta, codigo"));
        while (q.next()) {
            CampeonatoResumo c;
            c.conta = q.value(0).toInt();
            c.codigo = q.value(1).toInt();
            c.campeonato = q.value(2).toString();
            c.patrocinador = q.value(3).toString();
            onde.insert({c.conta, c.codigo}, int(out.size()));
            out << c;
        }
    }
    QSqlQuery q = store::exec(db(), QStringLiteral("select conta, codigo, evento, local, data, cod_campeonato from evento"
                                                   " order by data desc, codigo desc"));
    while (q.next()) {
        EventoResumo e;
        e.conta = q.value(0).toInt();
        e.codigo = q.value(1).toInt();
        e.evento = q.value(2).toString();
        e.local = q.value(3).toString();
        e.data = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        const auto it = onde.constFind({e.conta, q.value(5).toInt()});
        if (it != onde.constEnd())
            out[*it].eventos << e;
    }
    return out;
}

EventoPagina SiteStore::evento(int conta, int codigo)
{
    EventoPagina p;
    QSqlQuery q = store::exec(db(), QStringLiteral("select e.evento, e.local, e.data, e.cod_campeonato, c.campeonato"
                                                   " from evento e left join campeonato c"
                                                   " on c.conta = e.conta and c.codigo = e.cod_campeonato"
                                                   " where e.conta = ? and e.codigo = ?"),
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
    return p;
}

QList<classif::Categoria> SiteStore::classificacao(const EventoPagina &e)
{
    QList<classif::Categoria> cats;
    QSqlQuery q = store::exec(db(), QStringLiteral("select codigo, sigla, categoria from categoria"
                                                   " where conta = ? and cod_campeonato = ? order by sigla, codigo"),
                              {e.conta, e.codCampeonato});
    while (q.next()) {
        classif::Categoria c;
        c.codigo = q.value(0).toInt();
        c.sigla = q.value(1).toString();
        c.categoria = q.value(2).toString();
        cats << c;
    }
    classif::carrega(db(), e.codigo, 0, e.ev, cats, {QStringLiteral("conta"), e.conta});
    return cats;
}

CarroPagina SiteStore::carro(int conta, int codEvento, int codVeiculo)
{
    CarroPagina p;
    {
        QSqlQuery q = store::exec(db(), QStringLiteral("select placa, veiculo, piloto, cidade, equipe from veiculo"
                                                       " where conta = ? and codigo = ?"),
                                  {conta, codVeiculo});
        if (!q.next())
            return p;
        p.achado = true;
        p.placa = q.value(0).toString();
        p.veiculo = q.value(1).toString();
        p.piloto = q.value(2).toString();
        p.cidade = q.value(3).toString();
        p.equipe = q.value(4).toString();
    }
    QSqlQuery q = store::exec(
        db(),
        QStringLiteral("select r.codigo, c.sigla, r.bateria, r.lado_pista, r.status, r.hora, r.reacao, r.tpes, r.t50,"
                       " r.t100, r.tpista, r.tfinal, r.vel_final from resultados r left join categoria c"
                       " on c.conta = r.conta and c.codigo = r.cod_categoria"
                       " where r.conta = ? and r.cod_evento = ? and r.cod_veiculo = ? order by r.codigo"),
        {conta, codEvento, codVeiculo});
    while (q.next()) {
        CarroCorrida c;
        c.codigo = q.value(0).toInt();
        c.categoria = q.value(1).toString();
        c.bateria = q.value(2).toString();
        c.lado = q.value(3).toString();
        c.status = q.value(4).toString();
        c.hora = q.value(5).toString();
        c.reacao = q.value(6);
        c.tpes = q.value(7);
        c.t50 = q.value(8);
        c.t100 = q.value(9);
        c.tpista = q.value(10);
        c.tfinal = q.value(11);
        c.velFinal = q.value(12);
        p.corridas << c;
    }
    return p;
}

QList<QPair<int, QString>> SiteStore::busca(const EventoPagina &e, const QString &numero)
{
    QString n = numero.trimmed().toUpper();
    if (n.startsWith(QLatin1Char('#')))
        n.remove(0, 1);
    QList<QPair<int, QString>> out;
    if (n.isEmpty())
        return out;
    QSqlQuery q = store::exec(db(), QStringLiteral("select codigo, placa, piloto, veiculo from veiculo"
                                                   " where conta = ? and cod_campeonato = ? and upper(placa) = ?"
                                                   " order by piloto, codigo"),
                              {e.conta, e.codCampeonato, n});
    while (q.next())
        out.append({q.value(0).toInt(), QStringLiteral("#%1 %2 | %3")
                                             .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString())});
    return out;
}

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
