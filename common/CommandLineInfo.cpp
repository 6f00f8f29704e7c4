/*
 * Answers --help and --version in two ways: answersInfo scans the raw argv before any Qt object
 * exists, while processa works through a QCommandLineParser after the application is built,
 * turning Qt's help labels and error text into Portuguese. Both print to standard output. processa
 * ends the process itself (0 after an answer, 1 after a bad option), whereas answersInfo only
 * returns true and leaves the exit to its caller.
 */
#include "CommandLineInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {

const char *version() { return VELARDA_VERSION; }

bool answersInfo(int argc, char **argv, const char *name, const char *usage)
{
    // Scans from argv[1] in order, so the first of --help, -h or --version wins; every other
    // argument is ignored, e.g. "prog x --version" still prints the version.
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        // Past "--" everything is an operand, even a file called --help.
        if (std::strcmp(a, "--") == 0)
            return false;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            return true;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("%s %s\n", name, version());
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

void processa(QCommandLineParser &parser, const QCoreApplication &app)
{
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra esta ajuda e termina."));
    const QCommandLineOption versao(QStringLiteral("version"), QStringLiteral("Mostra a versão e termina."));
    parser.addOption(ajuda);
    parser.addOption(versao);
    const QString nome = QCoreApplication::applicationName();
    // On a failed parse, unknown options are listed by name, e.g. "opção desconhecida: x, y"; any
    // other error uses Qt's own text, and the process exits with status 1.
    if (!parser.parse(app.arguments())) {
        const QStringList desconhecidas = parser.unknownOptionNames();
        const QString erro = desconhecidas.isEmpty()
                                 ? parser.errorText()
                                 : QStringLiteral("opção desconhecida: %1").arg(desconhecidas.join(QStringLiteral(", ")));
        std::fprintf(stderr, "%s: %s\nVeja %s --help.\n", qPrintable(nome), qPrintable(erro), qPrintable(nome));
        std::exit(1);
    }
    if (parser.isSet(ajuda)) {
        QString t = parser.helpText();
        // Only these four English labels are replaced; the option descriptions are already
        // Portuguese.
        t.replace(QStringLiteral("Usage:"), QStringLiteral("Uso:"))
            .replace(QStringLiteral("[options]"), QStringLiteral("[opções]"))
            .replace(QStringLiteral("Options:"), QStringLiteral("Opções:"))
            .replace(QStringLiteral("Arguments:"), QStringLiteral("Argumentos:"));
        std::fputs(t.toLocal8Bit().constData(), stdout);
        std::exit(0);
    }
    if (parser.isSet(versao)) {
        // The name printed is the application name set on QCoreApplication, not argv[0].
        std::printf("%s %s\n", qPrintable(nome), version());
        std::exit(0);
    }
}

}  // namespace cli
