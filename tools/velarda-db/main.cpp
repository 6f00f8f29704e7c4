// velarda-db: makes, fills and checks database files.
//   velarda-db create PATH
//   velarda-db seed PATH [--size demo|season|N]   (N: N times a season)
//   velarda-db check PATH
//   velarda-db evento PATH CHAMPIONSHIP EVENT [DD/MM/YYYY]
//   velarda-db identidade PATH [--nova]   (--nova: for a file copied from another)
// Exit status: 0 done, 1 the check found problems or the work failed,
// 2 the file could not be opened, 64 wrong usage.

#include "CommandLineInfo.h"
#include "Connection.h"
#include "ErrorHook.h"
#include "Publicacao.h"
#include "Schema.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

// A hundred seasons (five million runs) is enough for any measurement.
constexpr int kMaxScale = 100;

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

const char kUso[] =
    "Uso: velarda-db create CAMINHO\n"
    "     velarda-db seed CAMINHO [--size demo|season|N]\n"
    "     velarda-db check CAMINHO\n"
    "     velarda-db evento CAMINHO CAMPEONATO EVENTO [DD/MM/AAAA]\n"
    "     velarda-db identidade CAMINHO [--nova]\n"
    "Cria, preenche e confere arquivos de banco de dados da estação.\n"
    "\n"
    "  create  cria o arquivo com toda a estrutura (tabelas, índices, geradores)\n"
    "  seed    preenche com dados de demonstração (demo), uma temporada (season)\n"
    "          ou N temporadas, para medições\n"
    "  check   diz o que falta na estrutura de um arquivo\n"
    "  evento  o primeiro campeonato e evento de um banco novo do escritório (a\n"
    "          abertura da estação pede um para escolher; data padrão: hoje)\n"
    "  identidade  mostra a identidade do banco no site de resultados; --nova dá\n"
    "          uma nova a um banco começado de uma cópia de outro (todos os\n"
    "          registros serão publicados de novo)\n"
    "  -h, --help  mostra esta ajuda\n"
    "  --version   mostra a versão\n"
    "\n"
    "CAMINHO é o arquivo (/pasta/VORDALE.FDB) ou servidor:/pasta/VORDALE.FDB.\n"
    "Saída: 0 feito, 1 o check achou problemas ou o trabalho falhou, 2 o arquivo\n"
    "não abriu, 64 uso errado.\n";

int usage()
{
    err() << kUso;
    return 64;
}

const QString kConnection = QStringLiteral("velarda-db");

// A relative path names a file of the current folder here, not of the
// program folder as in "bd.ini".
bool open(const QString &path, QSqlDatabase &db)
{
    QString database = path;
    if (!path.contains(QLatin1Char(':')))
        database = QFileInfo(path).absoluteFilePath();
    try {
        db = store::openDatabase(database, kConnection);
        return true;
    } catch (const VelardaError &e) {
        err() << e.message() << "\n";
        return false;
    }
}

int create(const QString &path)
{
    QString error;
    if (!schema::createDatabase(path, &error)) {
        err() << error << "\n";
        return 1;
    }
    out() << "Banco de dados criado: " << path << "\n";
    return 0;
}

int seed(const QString &path, schema::SeedSize size, int scale)
{
    QSqlDatabase db;
    if (!open(path, db))
        return 2;
    QElapsedTimer timer;
    timer.start();
    try {
        schema::seedDemo(db, size, scale);
    } catch (const VelardaError &e) {
        err() << "Não foi possível preencher o banco de dados: " << e.message() << "\n";
        return 1;
    }
    out() << "Dados de " << (size == schema::SeedSize::Season ? "temporada" : "demonstração")
          << (scale > 1 ? QStringLiteral(" (%1 vezes)").arg(scale) : QString())
          << " gravados em " << path << " (" << timer.elapsed() << " ms)\n";
    return 0;
}

int check(const QString &path)
{
    QSqlDatabase db;
    if (!open(path, db))
        return 2;
    const QStringList problems = schema::checkDatabase(db);
    for (const QString &line : problems)
        out() << line << "\n";
    if (!problems.isEmpty()) {
        out() << problems.size() << " problema(s) na estrutura de " << path << "\n";
        return 1;
    }
    out() << "Estrutura do banco de dados correta: " << path << "\n";
    return 0;
}

// The site keeps each database's records apart by this identity: a copy
// carried on as a new season's file must get its own.
int identidade(const QString &path, bool nova)
{
    QSqlDatabase db;
    if (!open(path, db))
        return 2;
    try {
        publicacao::garante(db);
        if (nova) {
            const QString id = publicacao::renovaIdentidade(db);
            out() << "Nova identidade de " << path << ": " << id
                  << "\nTodos os registros serão publicados de novo no site de resultados.\n";
        } else {
            out() << "Identidade de " << path << ": " << publicacao::identidade(db) << "\n";
        }
    } catch (const VelardaError &e) {
        err() << e.message() << "\n";
        return 1;
    }
    return 0;
}

// A new office database has nothing for the station's start-up to choose:
// its first championship and event (with the settings rows every station
// reads), then the registers take over. A championship of that name is
// reused, so a second event joins it.
int firstEvent(const QString &path, const QString &campeonato, const QString &evento, const QString &dataText)
{
    const QDate data = dataText.isEmpty() ? QDate::currentDate()
                                          : QDate::fromString(dataText, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid() || campeonato.trimmed().isEmpty() || evento.trimmed().isEmpty())
        return usage();
    QSqlDatabase db;
    if (!open(path, db))
        return 2;
    try {
        store::Transacao t(db);
        auto count = [&db](const char *table) {
            QSqlQuery q = store::exec(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            return q.next() ? q.value(0).toInt() : 0;
        };
        if (count("CONFIGURACAO") == 0)
            store::exec(db, QStringLiteral("INSERT INTO CONFIGURACAO (IMPRESSORA_TICKET, LADO_PISTA, S_50M, S_100M, "
                                           "PRINT_TICKET_AUTO, AUTO_START) VALUES ('8', 'E', '50M', '100M', 'M', 'N')"));
        if (count("ORGANIZADOR") == 0)
            store::exec(db, QStringLiteral("INSERT INTO ORGANIZADOR (ORGANIZADOR, WEB, OP_MONITOR) VALUES (?, 'N', 1)"),
                        {QStringLiteral("ORGANIZADOR")});
        QSqlQuery c = store::exec(db, QStringLiteral("SELECT FIRST 1 CODIGO FROM CAMPEONATO WHERE CAMPEONATO = ?"),
                                  {campeonato.trimmed().toUpper()});
        QVariant codCampeonato = c.next() ? c.value(0) : QVariant();
        if (!codCampeonato.isValid()) {
            QSqlQuery novo = store::exec(db, QStringLiteral(
                "INSERT INTO CAMPEONATO (CAMPEONATO, WEB, BONUS, TEMPO_MINIMO, JEEP, LARG_LANCADA, VEL_MAX_LANCADO) "
                "VALUES (?, 'N', 'N', 'N', 'N', 'N', 0) RETURNING CODIGO"), {campeonato.trimmed().toUpper()});
            novo.next();
            codCampeonato = novo.value(0);
        }
        store::exec(db, QStringLiteral("INSERT INTO EVENTO (EVENTO, DATA, COD_CAMPEONATO, PARCIAL01, PARCIAL02) "
                                       "VALUES (?, ?, ?, 50, 100)"),
                    {evento.trimmed().toUpper(), data, codCampeonato});
        t.commit();
    } catch (const VelardaError &e) {
        err() << "Não foi possível gravar o evento: " << e.message() << "\n";
        return 1;
    }
    out() << "Campeonato " << campeonato.trimmed().toUpper() << ", evento " << evento.trimmed().toUpper() << " de "
          << data.toString(QStringLiteral("dd/MM/yyyy")) << " gravados em " << path << "\n";
    return 0;
}

int run(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    const QString path = args.at(1);
    if (command == QLatin1String("create") && args.size() == 2)
        return create(path);
    if (command == QLatin1String("check") && args.size() == 2)
        return check(path);
    if (command == QLatin1String("evento") && (args.size() == 4 || args.size() == 5))
        return firstEvent(path, args.at(2), args.at(3), args.value(4));
    if (command == QLatin1String("identidade") && args.size() == 2)
        return identidade(path, false);
    if (command == QLatin1String("identidade") && args.size() == 3 && args.at(2) == QLatin1String("--nova"))
        return identidade(path, true);
    if (command == QLatin1String("seed")) {
        schema::SeedSize size = schema::SeedSize::Demo;
        int scale = 1;
        if (args.size() == 4 && args.at(2) == QLatin1String("--size")) {
            const QString s = args.at(3);
            bool number = false;
            const int n = s.toInt(&number);
            if (s == QLatin1String("season")) {
                size = schema::SeedSize::Season;
            } else if (number && n >= 1 && n <= kMaxScale) {
                // N times a season: for measuring at sizes no office has yet.
                size = schema::SeedSize::Season;
                scale = n;
            } else if (s != QLatin1String("demo")) {
                return usage();
            }
        } else if (args.size() != 2) {
            return usage();
        }
        return seed(path, size, scale);
    }
    return usage();
}

}  // namespace

int main(int argc, char **argv)
{
    if (cli::answersInfo(argc, argv, "velarda-db", kUso))
        return 0;
    QCoreApplication app(argc, argv);
    const int code = run(app.arguments().mid(1));
    out().flush();
    err().flush();
    // The connection must be gone before its driver is unloaded.
    QSqlDatabase::removeDatabase(kConnection);
    return code;
}
