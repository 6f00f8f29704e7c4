// velarda-journal: the raw exchange with the timing controller that produced
// a saved run, from the station's journal, with the station's reading of
// each message; for a disputed time, a sensor fault or a crash.

#include "CommandLineInfo.h"
#include "ProgramFolder.h"
#include "RunExchange.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velarda-journal"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(cli::version()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Mostra a troca de bytes com o controlador que produziu uma largada salva, do início\n"
        "(\"Nova Largada\") ao \"Salvar\", com o significado de cada mensagem, lido do diário\n"
        "da estação (journal/<evento>/<aaaa-mm-dd>.vjr na pasta do programa).\n"
        "Exemplos: velarda-journal --codigo 812\n"
        "          velarda-journal --carro 1234 --bateria 2 --exportar largada.txt"));
    const QCommandLineOption codigo(QStringLiteral("codigo"),
        QStringLiteral("CODIGO da largada (RESULTADOS, RESULT_TREINOS ou DESCLASSICADOS)."), QStringLiteral("N"));
    const QCommandLineOption carro(QStringLiteral("carro"), QStringLiteral("Número do carro (placa)."),
                                   QStringLiteral("PLACA"));
    const QCommandLineOption bateria(QStringLiteral("bateria"), QStringLiteral("Bateria, com --carro."),
                                     QStringLiteral("BATERIA"));
    const QCommandLineOption evento(QStringLiteral("evento"), QStringLiteral("Só o diário deste evento (CODIGO)."),
                                    QStringLiteral("N"));
    const QCommandLineOption pasta(QStringLiteral("pasta"),
        QStringLiteral("Pasta dos diários (padrão: journal na pasta do programa)."), QStringLiteral("PASTA"));
    const QCommandLineOption arquivo(QStringLiteral("arquivo"), QStringLiteral("Um diário (.vjr) só."),
                                     QStringLiteral("ARQUIVO"));
    const QCommandLineOption exportar(QStringLiteral("exportar"),
        QStringLiteral("Grava o resultado neste arquivo de texto, para o comissário."), QStringLiteral("ARQUIVO"));
    parser.addOptions({codigo, carro, bateria, evento, pasta, arquivo, exportar});
    cli::processa(parser, app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    RunQuery query;
    // --codigo takes precedence: with it, --carro and --bateria are ignored, and --bateria alone
    // is not a query.
    if (parser.isSet(codigo)) {
        bool ok = false;
        query.codigo = parser.value(codigo).toInt(&ok);
        // Zero and negative values are refused because a codigo of 0 selects the car comparison in
        // the run matching.
        if (!ok || query.codigo <= 0) {
            err << "--codigo inválido: " << parser.value(codigo) << Qt::endl;
            // Exit code 2 marks a bad command line; 1 means nothing was found or nothing could be
            // written.
            return 2;
        }
    } else if (parser.isSet(carro)) {
        // Surrounding blanks are trimmed; the later comparison also ignores case.
        query.placa = parser.value(carro).trimmed();
        query.bateria = parser.value(bateria).trimmed();
    } else {
        err << "informe --codigo N ou --carro PLACA [--bateria B] (veja --help)" << Qt::endl;
        return 2;
    }

    QStringList files;
    // --arquivo reads only that file; --pasta and --evento then have no effect.
    if (parser.isSet(arquivo)) {
        files << parser.value(arquivo);
    } else {
        // Without --pasta the default is the journal folder inside the program's folder; --evento
        // narrows the search to that event's subfolder.
        QString folder = parser.isSet(pasta) ? parser.value(pasta) : programFolder() + QStringLiteral("journal");
        if (parser.isSet(evento))
            folder += QLatin1Char('/') + parser.value(evento);
        files = journalFiles(folder);
        if (files.isEmpty()) {
            err << "nenhum diário em " << folder << Qt::endl;
            return 1;
        }
    }

    QString text;
    int found = 0;
    for (const QString &f : files) {
        const journal::ReadResult read = journal::readFile(f);
        // An unreadable file is reported, and the remaining files are still searched.
        if (!read.opened) {
            err << "não foi possível ler " << f << Qt::endl;
            continue;
        }
        for (const FoundRun &run : findRuns(f, read.entries, query)) {
            // The separator of 78 '=' goes before every run except the first, across all files.
            if (found++ > 0)
                text += QStringLiteral("\n") + QString(78, QLatin1Char('=')) + QStringLiteral("\n\n");
            // The file's count of skipped lines is repeated under each run found in that file.
            text += describeRun(run, read.entries, read.skipped);
        }
    }
    if (found == 0) {
        // Echoes the query as it was given, with the heat only when one was set.
        err << "nenhuma largada salva encontrada para "
            << (query.codigo > 0 ? QStringLiteral("CODIGO %1").arg(query.codigo)
                                 : QStringLiteral("carro %1%2").arg(query.placa,
                                       query.bateria.isEmpty() ? QString() : QStringLiteral(" bateria ") + query.bateria))
            << Qt::endl;
        return 1;
    }
    if (parser.isSet(exportar)) {
        QFile file(parser.value(exportar));
        // Any existing file is truncated, and the text is written as UTF-8.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
            err << "não foi possível gravar " << parser.value(exportar) << ": " << file.errorString() << Qt::endl;
            return 1;
        }
        // With --exportar, only a summary with the run count goes to standard output.
        out << "gravado em " << parser.value(exportar) << " (" << found << " largada(s))" << Qt::endl;
        return 0;
    }
    out << text;
    return 0;
}
