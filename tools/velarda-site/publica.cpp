// velarda-site-publica: fills a results site from a station's database the
// way the station's "Web" window does, record by record, for every
// championship and event (demonstrations, and a site that starts late).
//   velarda-site-publica BANCO http://host:porta

#include "CommandLineInfo.h"
#include "Connection.h"
#include "ErrorHook.h"
#include "Publicacao.h"
#include "Schema.h"
#include "SqlExec.h"
#include "TerminationSignals.h"
#include "WebRecords.h"
#include "WebTransfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

namespace {
const char kUso[] =
    "Uso: velarda-site-publica BANCO http://host:porta\n"
    "Envia ao site de resultados (velarda-site) todo o banco de uma estação, registro a\n"
    "registro, como a janela \"Web\" da estação: campeonatos, categorias, eventos,\n"
    "pilotos, largadas, chaveamentos e filas de chamada. BANCO é o arquivo\n"
    "VORDALE.FDB ou servidor:/pasta/VORDALE.FDB.\n"
    "\n"
    "  -h, --help  mostra esta ajuda\n"
    "  --version   mostra a versão\n";
}  // namespace

int main(int argc, char **argv)
{
    if (cli::answersInfo(argc, argv, "velarda-site-publica", kUso))
        return 0;
    termination::block();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs(kUso, stderr);
        return 64;
    }
    QString erro;
    const QString base = web::normalizaEndereco(args[2], &erro);
    if (base.isEmpty()) {
        std::fprintf(stderr, "velarda-site-publica: %s\n", qPrintable(erro));
        return 64;
    }
    const QString conexao = QStringLiteral("publica");
    QString banco = args[1];
    if (!banco.contains(QLatin1Char(':')))
        banco = QFileInfo(banco).absoluteFilePath();
    try {
        QSqlDatabase db = store::openDatabase(banco, conexao);
        // A file of an older station gets the tables added since, its
        // revisions and identity first.
        schema::acrescentaColunas(db);
        publicacao::garante(db);
        const QString conta = web::controleWeb(db);
        QList<QPair<int, int>> eventos;  // championship, event
        QList<int> campeonatos;
        {
            QSqlQuery q = store::exec(db, QStringLiteral("select c.codigo, e.codigo from campeonato c"
                                                         " left join evento e on e.cod_campeonato = c.codigo"
                                                         " order by c.codigo, e.codigo"));
            while (q.next()) {
                if (!campeonatos.contains(q.value(0).toInt()))
                    campeonatos << q.value(0).toInt();
                if (!q.value(1).isNull())
                    eventos.append({q.value(0).toInt(), q.value(1).toInt()});
            }
        }
        int falhas = 0, enviados = 0, recusados = 0;
        QStringList recusas;
        // Everything goes, marked or not: a new site must get what an older one
        // already holds, and answers "existe" for what it has.
        auto envia = [&](QList<web::WebRecord> registros) {
            // An empty list finishes inside start(), before the loop could wait for it.
            if (registros.isEmpty())
                return;
            for (web::WebRecord &r : registros)
                r.marcado = false;
            web::WebTransfer t(conexao);
            QEventLoop loop;
            QObject::connect(&t, &web::WebTransfer::finished, &loop, [&](const web::TransferSummary &s) {
                falhas += s.falhas;
                recusados += s.recusados;
                recusas += s.recusas;
                enviados += s.aceitos + s.existentes;
                loop.quit();
            });
            web::TransferOptions o;
            o.markOnExiste = true;
            t.start(base, 15000, registros, conta, o);
            loop.exec();
        };
        for (int camp : std::as_const(campeonatos)) {
            envia(web::campeonato(db, camp));
            envia(web::categorias(db, camp));
            envia(web::veiculos(db, camp));
        }
        for (const auto &ce : std::as_const(eventos)) {
            envia(web::evento(db, ce.second));
            envia(web::resultados(db, ce.second, ce.first));
            envia(web::areaRodada(db, ce.second, ce.first) + web::decisoes(db, ce.second, ce.first) +
                  web::filaPista(db, ce.second, ce.first));
        }
        for (const QString &linha : std::as_const(recusas))
            std::fprintf(stderr, "recusado: %s\n", qPrintable(linha));
        std::printf("%d registros no site (conta %s), %d recusados, %d falhas\n", enviados, qPrintable(conta),
                    recusados, falhas);
        return falhas || recusados ? 1 : 0;
    } catch (const VelardaError &e) {
        std::fprintf(stderr, "velarda-site-publica: %s\n", qPrintable(e.message()));
        return 2;
    }
}
