/*
 * Gives tests a throwaway results site and the means to fill and query it. PgCluster builds a
 * private PostgreSQL cluster, and novoBanco hands out one database per test. apontaPostgres writes
 * that database into site.ini before SiteFixture::sobe starts the server. Every request from pede,
 * get and posta goes through pedeEm. The reg builders, Semeador, semeia and corridaNoHub produce
 * the records and hub bytes that tests send, and inicia must succeed before novoBanco, as sobe
 * must before any request.
 */
#pragma once
// The results site in the test's own process on 127.0.0.1, over a fresh
// SQLite folder or a fresh database of a private PostgreSQL cluster, and a
// plain HTTP client for it. Requests run the event loop, so the server
// answers while the test waits.

#include "HubMessages.h"
#include "SiteServer.h"
#include "Win1252.h"
#include "WebPost.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <unistd.h>

// Sent as CONTROLEWEB by SiteFixture::posta and made the first default account in sobe, so default
// posts are accepted.
inline const QString kConta = QStringLiteral("KIV&chave=1");

// initdb/pg_ctl refuse root: the cluster then belongs to "nobody".
class PgCluster {
public:
    // Uses the last PostgreSQL version folder in name order. An invalid temporary directory
    // returns false without setting erro.
    bool inicia(QString *erro)
    {
        const QStringList pastas = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (pastas.isEmpty()) {
            *erro = QStringLiteral("PostgreSQL não instalado (initdb/pg_ctl ausentes)");
            return false;
        }
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(pastas.last());
        if (!QFileInfo::exists(m_bin + QStringLiteral("initdb"))) {
            *erro = QStringLiteral("initdb ausente");
            return false;
        }
        if (!m_dir.isValid())
            return false;
        // Qt's permission flags use one hex digit each for owner, user, group and other, so 0x7777
        // grants read, write and execute to all. Under root the cluster's "nobody" user can then
        // write here.
        QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777));
        m_dados = m_dir.path() + QStringLiteral("/dados");
        // The port is found by listening on port 0 and closing at once; the cluster then listens
        // on it.
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        m_porta = livre.serverPort();
        livre.close();
        // trust authentication and the fixed user "velarda" let createdb and the site connect with
        // no password. --no-sync speeds up initdb.
        if (!roda({m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), m_dados, QStringLiteral("-A"),
                   QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("velarda"), QStringLiteral("--no-sync"),
                   QStringLiteral("-E"), QStringLiteral("UTF8")},
                  erro))
            return false;
        // -w makes pg_ctl wait until the server accepts connections. -k puts the socket in the
        // temporary directory, and fsync=off speeds writes.
        return roda({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dados, QStringLiteral("-w"),
                     QStringLiteral("-l"), m_dir.path() + QStringLiteral("/log"), QStringLiteral("-o"),
                     QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_porta).arg(m_dir.path()),
                     QStringLiteral("start")},
                    erro);
    }
    ~PgCluster()
    {
        // m_dados is set only once inicia got past the directory check. Stop errors are ignored.
        if (!m_dados.isEmpty()) {
            QString e;
            roda({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dados, QStringLiteral("-m"),
                  QStringLiteral("immediate"), QStringLiteral("stop")},
                 &e);
        }
    }
    int porta() const { return m_porta; }
    // A fresh database for one test.
    QString novoBanco()
    {
        // Names run t1, t2 and so on. A createdb failure is ignored and the name is still
        // returned.
        const QString nome = QStringLiteral("t%1").arg(++m_n);
        QString e;
        roda({m_bin + QStringLiteral("createdb"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
              QString::number(m_porta), QStringLiteral("-U"), QStringLiteral("velarda"), nome},
             &e);
        return nome;
    }

private:
    bool roda(QStringList args, QString *erro)
    {
        QProcess p;
        // Under root the command is wrapped: {initdb, -D, …} becomes runuser with "-u nobody --
        // initdb -D …".
        if (geteuid() == 0)
            args = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + args;
        const QString programa = geteuid() == 0 ? QStringLiteral("runuser") : args.takeFirst();
        p.setWorkingDirectory(m_dir.path());
        p.start(programa, args);
        // A timeout or a non-zero exit code counts as failure, and stderr then stdout go into
        // erro.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *erro = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
            return false;
        }
        return true;
    }
    QTemporaryDir m_dir;
    QString m_bin, m_dados;
    int m_porta = 0;
    int m_n = 0;
};

struct Resposta {
    // Stays 0 when no HTTP status arrived, e.g. when the 10 s wait ran out.
    int status = 0;
    QByteArray corpo;
    QHash<QByteArray, QByteArray> cabecalhos;  // lower-case names
    QString primeira() const { return web::firstLine(QString::fromLatin1(corpo)); }
};

// The [postgresql] group of a data folder's site.ini, for a database of a PgCluster.
inline void apontaPostgres(const QString &pasta, int porta, const QString &banco)
{
    // QSettings writes the values out by the time ini is destroyed at return, so site.ini is on
    // disk when sobe starts the server.
    QSettings ini(QDir(pasta).filePath(QStringLiteral("site.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("postgresql"));
    ini.setValue(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("porta"), porta);
    ini.setValue(QStringLiteral("banco"), banco);
    ini.setValue(QStringLiteral("usuario"), QStringLiteral("velarda"));
}

// One request to a site on 127.0.0.1, the event loop turning meanwhile.
inline Resposta pedeEm(QNetworkAccessManager &nam, const QString &url, const QByteArray &metodo,
                       const QByteArray &corpo = {}, const QByteArray &tipo = "application/x-www-form-urlencoded")
{
    QNetworkRequest req{QUrl(url)};
    // get passes an empty tipo, so a GET carries no Content-Type.
    if (!tipo.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
    QNetworkReply *r = nam.sendCustomRequest(req, metodo, corpo);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // After 10 s the loop quits even though the reply has not finished, and the Resposta holds
    // whatever had arrived.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Resposta out;
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.corpo = r->readAll();
    for (const auto &c : r->rawHeaderPairs())
        out.cabecalhos.insert(c.first.toLower(), c.second);
    // The reply is freed the next time the event loop runs.
    r->deleteLater();
    return out;
}

struct SiteFixture {
    QTemporaryDir pasta;
    std::unique_ptr<site::SiteServer> server;
    QNetworkAccessManager nam;

    // pgPorta 0: SQLite in the folder.
    bool sobe(int pgPorta = 0, const QString &pgBanco = {}, site::Opcoes o = {})
    {
        // PostgreSQL is used only with a non-zero port; otherwise the site keeps SQLite in pasta.
        if (pgPorta)
            apontaPostgres(pasta.path(), pgPorta, pgBanco);
        o.endereco = QHostAddress::LocalHost;
        // Port 0 lets the server pick a free one, which base() reads back through porta().
        o.porta = 0;
        o.pasta = pasta.path();
        // Default accounts apply only when the caller gave none.
        if (o.contas.isEmpty())
            o.contas = QStringList{kConta, QStringLiteral("OUTRA")};
        server = std::make_unique<site::SiteServer>();
        QString erro;
        if (!server->inicia(o, &erro)) {
            qWarning("%s", qPrintable(erro));
            return false;
        }
        return true;
    }
    // Valid only after sobe succeeded.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->porta()); }

    Resposta pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {},
                  const QByteArray &tipo = "application/x-www-form-urlencoded")
    {
        return pedeEm(nam, base() + caminho, metodo, corpo, tipo);
    }
    Resposta get(const QString &caminho) { return pede("GET", caminho, {}, {}); }
    Resposta posta(const char *caminho, const web::Fields &campos, const QString &conta = kConta)
    {
        // The three form fields go before the record's own fields in the body.
        web::Fields f{{QStringLiteral("cadastra"), QStringLiteral("sim")},
                      {QStringLiteral("MM_insert"), QStringLiteral("form1")},
                      {QStringLiteral("CONTROLEWEB"), conta}};
        return pede("POST", QLatin1String(caminho), web::formBody(f + campos));
    }
    // Sums the row counts of the five record tables.
    int guardados()
    {
        int n = 0;
        for (const char *t : {"campeonato", "categoria", "evento", "veiculo", "resultados"})
            n += server->banco().contagem(QLatin1String(t));
        return n;
    }
};

// The design's records, in its field order and value forms.
namespace reg {
inline web::Fields campeonato(int cod, const QString &nome)
{
    return {{"CODIGO", QString::number(cod)}, {"CAMPEONATO", nome}, {"DETALHES", "ETAPA ÚNICA"}, {"BONUS", "N"},
            {"TEMPO_MINIMO", "S"}, {"JEEP", "N"}, {"PATROCINADOR", "AUTO PEÇAS"}};
}
inline web::Fields categoria(int cod, const QString &sigla, const QString &nome, int camp)
{
    return {{"CODIGO", QString::number(cod)}, {"CATEGORIA", nome}, {"SIGLA", sigla}, {"DESCRICAO", nome},
            {"CODIGO_CAMP", QString::number(camp)}, {"TEMPO_MINIMO", "8,5"}, {"COD_CAMPEONATO", QString::number(camp)}};
}
inline web::Fields evento(int cod, const QString &nome, const QString &data, int camp)
{
    return {{"CODIGO", QString::number(cod)}, {"EVENTO", nome}, {"DATA", data}, {"LOCAL", "AUTÓDROMO"},
            {"COD_CAMPEONATO", QString::number(camp)}};
}
inline web::Fields veiculo(int cod, const QString &placa, const QString &piloto, int camp)
{
    return {{"CODIGO", QString::number(cod)}, {"PLACA", placa}, {"VEICULO", "OPALA"}, {"PILOTO", piloto},
            {"CIDADE", "ITU"}, {"DETALHES_VEICULO", ""}, {"EQUIPE", "EQUIPE X"}, {"EMAIL", "a@b.c"},
            {"CELULAR", "(11) 99999-0000"}, {"WEB", ""}, {"CPF", "000.000.000-00"}, {"CNH", "123"},
            {"COD_CAMPEONATO", QString::number(camp)}};
}
// TPISTA is left empty when tfinal is empty; numbers use a decimal comma, dates dd/mm/yyyy.
inline web::Fields resultado(int cod, int ev, int veic, int cat, const QString &tfinal, const QString &status = "Valido",
                             const QString &bateria = "1", int camp = 1)
{
    return {{"CODIGO", QString::number(cod)}, {"COD_EVENTO", QString::number(ev)}, {"COD_VEICULO", QString::number(veic)},
            {"COD_CATEGORIA", QString::number(cat)}, {"LADO_PISTA", "Esquerda"}, {"VEL_FINAL", "153"},
            {"STATUS", status}, {"BATERIA", bateria}, {"DATA", "05/03/2024"}, {"HORA", "14:07:09"},
            {"REACAO", "0,25"}, {"TPISTA", tfinal.isEmpty() ? QString() : "6,1"}, {"TFINAL", tfinal},
            {"TPES", "1,5"}, {"T50", "4"}, {"TBONUS", ""}, {"TPENALIZACAO", "0"}, {"TVEL_FINAL", "7,9"},
            {"T100", "6,25"}, {"COD_CAMPEONATO", QString::number(camp)}};
}
// Our own stations' fields after the design's: the database and the revision.
inline web::Fields revisao(const QString &base, int versao, const QString &alterado = "05/03/2024 15:20:00")
{
    // Appended after a record's own fields, as the site's stations send them.
    return {{"BASE", base}, {"VERSAO", QString::number(versao)}, {"ALTERADO", alterado}};
}
inline const QString kBaseA = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString kBaseB = QStringLiteral("fedcba9876543210fedcba9876543210");
// Replaces the value of every field named nome; when none matches, c comes back unchanged and no
// field is added.
inline web::Fields com(web::Fields c, const char *nome, const QString &valor)
{
    for (auto &p : c)
        if (p.first == QLatin1String(nome))
            p.second = valor;
    return c;
}
}  // namespace reg

// Posts a fixture's records one by one; `ok` stays true while every one
// was answered "ok" (each other answer is printed).
struct Semeador {
    SiteFixture &f;
    bool ok = true;
    void operator()(const char *caminho, const web::Fields &campos)
    {
        const Resposta r = f.posta(caminho, campos);
        // Any first line other than "ok" marks the whole seeding as failed, but the remaining
        // posts still go.
        if (r.primeira() != QLatin1String("ok")) {
            qWarning("%s: %s", caminho, r.corpo.constData());
            ok = false;
        }
    }
};

// One championship, two categories, one event, four cars and their runs:
// DIANTEIRA ranks ANA 9.870, CARLA 11.000 (after a jump start at 9.5), the
// driver named <script> at 1:05.123; DIEGO's 8.1 is a training run and only
// his TRASEIRA run of 12.5 ranks.
inline bool semeia(SiteFixture &f)
{
    Semeador posta{f};
    posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA SÃO JOÃO"));
    posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1));
    posta("/server/cad_categorias.php", reg::categoria(11, "TR", "TRASEIRA", 1));
    posta("/server/cad_evento.php", reg::evento(5, "1ª ETAPA", "05/03/2024", 1));
    const QStringList pilotos{"ANA", "<script>alert(1)</script>", "CARLA", "DIEGO"};
    for (int i = 0; i < 4; ++i)
        posta("/server/cad_veiculo.php", reg::veiculo(100 + i, QString::number(7 + i), pilotos[i], 1));
    // ++cod in run gives the runs codes 1001 to 1007 in call order.
    int cod = 1000;
    auto run = [&](int veic, int cat, const char *tfinal, const char *status = "Valido", const char *bat = "1") {
        posta("/server/cad_resultado.php", reg::resultado(++cod, 5, veic, cat, tfinal, status, bat));
    };
    run(100, 10, "9,87");
    run(100, 10, "10,2");
    run(101, 10, "65,123");
    // The 9,5 time has status "Queimou", so CARLA's ranking time is her 11,0.
    run(102, 10, "9,5", "Queimou");
    run(102, 10, "11,0");
    // Heat "T" marks a training run.
    run(103, 10, "8,1", "Valido", "T");
    run(103, 11, "12,5");
    return posta.ok;
}

// A whole run as the station puts it on its hub, built by the station's own
// message code: greeting, new start, both cars, the start, the values of
// both lanes and the winner (lane A, 9,870 against 10,210).
inline QByteArray corridaNoHub()
{
    hub::CarInfo a{"DIANTEIRA", "7", "ANA", "OPALA", "1º", "", "1"};
    hub::CarInfo b{"DIANTEIRA", "9", "CARLA", "CHEVETTE", "2º", "", "1"};
    QStringList run = hub::greeting("COPA SÃO JOÃO", "1ª ETAPA", "AUTÓDROMO");
    run << hub::nova("E") << hub::carSequence(hub::LookupMode::Normal, 'A', a)
        << hub::carSequence(hub::LookupMode::Normal, 'B', b) << hub::kAlinhar << hub::kLargadaS << hub::kLargada
        << hub::value("R", 'A', "0,250") << hub::value("P", 'A', "1,480") << hub::value("TP", 'A', "9,620")
        << hub::value("F", 'A', "9,870") << hub::value("V", 'A', "152,5") << hub::value("R", 'B', "0,310")
        << hub::value("TP", 'B', "9,900") << hub::value("F", 'B', "10,210") << hub::value("V", 'B', "149,0")
        << hub::winner(9.87, 10.21);
    QByteArray bytes;
    // Each message is encoded to Windows-1252 and appended as is, with no separator added here.
    for (const QString &m : run)
        bytes += win1252::encode(m);
    return bytes;
}
