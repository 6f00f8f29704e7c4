#pragma once
// The results site in the test's own process on 127.0.0.1, over a fresh
// SQLite folder or a fresh database of a private PostgreSQL cluster, and a
// plain HTTP client for it. Requests run the event loop, so the server
// answers while the test waits.

#include "SiteServer.h"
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

inline const QString kConta = QStringLiteral("KIV&chave=1");

// initdb/pg_ctl refuse root: the cluster then belongs to "nobody".
class PgCluster {
public:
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
        QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7777));
        m_dados = m_dir.path() + QStringLiteral("/dados");
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        m_porta = livre.serverPort();
        livre.close();
        if (!roda({m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), m_dados, QStringLiteral("-A"),
                   QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("velarda"), QStringLiteral("--no-sync"),
                   QStringLiteral("-E"), QStringLiteral("UTF8")},
                  erro))
            return false;
        return roda({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dados, QStringLiteral("-w"),
                     QStringLiteral("-l"), m_dir.path() + QStringLiteral("/log"), QStringLiteral("-o"),
                     QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(m_porta).arg(m_dir.path()),
                     QStringLiteral("start")},
                    erro);
    }
    ~PgCluster()
    {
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
        if (geteuid() == 0)
            args = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + args;
        const QString programa = geteuid() == 0 ? QStringLiteral("runuser") : args.takeFirst();
        p.setWorkingDirectory(m_dir.path());
        p.start(programa, args);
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
    int status = 0;
    QByteArray corpo;
    QString primeira() const { return web::firstLine(QString::fromLatin1(corpo)); }
};

struct SiteFixture {
    QTemporaryDir pasta;
    std::unique_ptr<site::SiteServer> server;
    QNetworkAccessManager nam;

    // pgPorta 0: SQLite in the folder.
    bool sobe(int pgPorta = 0, const QString &pgBanco = {}, site::Opcoes o = {})
    {
        if (pgPorta) {
            QSettings ini(pasta.filePath(QStringLiteral("site.ini")), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("postgresql"));
            ini.setValue(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
            ini.setValue(QStringLiteral("porta"), pgPorta);
            ini.setValue(QStringLiteral("banco"), pgBanco);
            ini.setValue(QStringLiteral("usuario"), QStringLiteral("velarda"));
        }
        o.endereco = QHostAddress::LocalHost;
        o.porta = 0;
        o.pasta = pasta.path();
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
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server->porta()); }

    Resposta pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {},
                  const QByteArray &tipo = "application/x-www-form-urlencoded")
    {
        QNetworkRequest req(QUrl(base() + caminho));
        if (!tipo.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
        QNetworkReply *r = nam.sendCustomRequest(req, metodo, corpo);
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Resposta out;
        out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.corpo = r->readAll();
        r->deleteLater();
        return out;
    }
    Resposta get(const QString &caminho) { return pede("GET", caminho, {}, {}); }
    Resposta posta(const char *caminho, const web::Fields &campos, const QString &conta = kConta)
    {
        web::Fields f{{QStringLiteral("cadastra"), QStringLiteral("sim")},
                      {QStringLiteral("MM_insert"), QStringLiteral("form1")},
                      {QStringLiteral("CONTROLEWEB"), conta}};
        return pede("POST", QLatin1String(caminho), web::formBody(f + campos));
    }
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
}  // namespace reg
