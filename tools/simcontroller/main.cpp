// velarda-simcontroller: a timing controller for demos, training and tests.

#include "CommandLineInfo.h"
#include "JournalReplay.h"
#include "SimController.h"
#include "TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Runs before the application object is made; termination::onSignal near the end is its
    // counterpart, which lets the signals end the event loop.
    termination::block();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velarda-simcontroller"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(cli::version()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulador do controlador de cronometragem: responde aos comandos da estação\n"
        "(reler@, check@, alinhar@, start@, stop@, fechapista@, modos de árvore, atrasos,\n"
        "tempo de lâmpadas, modo de largada, brilho e textos dos placares) e envia\n"
        "os avisos e os tempos de uma largada como o controlador real."));
    // Options that take a value name it in capitals, and baud, firmware, start-mode and speed
    // carry defaults, so parser.value never returns empty for them.
    const QCommandLineOption ptyLink(QStringLiteral("pty-link"),
        QStringLiteral("Cria um pseudo-terminal e um link CAMINHO para o lado que a estação abre."),
        QStringLiteral("CAMINHO"));
    const QCommandLineOption device(QStringLiteral("device"),
        QStringLiteral("Usa uma porta serial real (ex.: /dev/ttyUSB0) em vez do pseudo-terminal."),
        QStringLiteral("DISPOSITIVO"));
    const QCommandLineOption baud(QStringLiteral("baud"),
        QStringLiteral("Velocidade da linha: 14400 (padrão) ou 4800; também dita o ritmo de envio."),
        QStringLiteral("BAUD"), QStringLiteral("14400"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
        QStringLiteral("Versão enviada em \"versao:\" (padrão 4.5; até 4.3 é o controlador antigo)."),
        QStringLiteral("VERSAO"), QStringLiteral("4.5"));
    const QCommandLineOption startMode(QStringLiteral("start-mode"),
        QStringLiteral("Modo de largada inicial: manual (padrão) ou auto."),
        QStringLiteral("MODO"), QStringLiteral("manual"));
    const QCommandLineOption jump(QStringLiteral("jump"),
        QStringLiteral("Queimada: A, B (sempre nessa pista) ou random (de vez em quando)."),
        QStringLiteral("PISTA"));
    const QCommandLineOption notStaged(QStringLiteral("not-staged"),
        QStringLiteral("A pista A ou B não está no sensor de estágio: check@ responde nao_alinhar."),
        QStringLiteral("PISTA"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("Semente dos tempos aleatórios (repete as mesmas largadas)."),
        QStringLiteral("N"));
    const QCommandLineOption garbage(QStringLiteral("garbage"),
        QStringLiteral("Mistura lixo, valores inválidos e avisos errados no meio da largada."));
    const QCommandLineOption fast(QStringLiteral("fast"),
        QStringLiteral("Sem ritmo de linha nem tempos reais: tudo sai de imediato (para testes)."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
        QStringLiteral("Não mostra o que recebe e envia (o que os placares mostram aparece sempre)."));
    const QCommandLineOption night(QStringLiteral("night"),
        QStringLiteral("Ritmo de uma noite de corrida: carros de várias classes, reações variadas e uma\n"
                       "queimada de vez em quando (a demonstração usa este modo)."));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("Reproduz o que o controlador enviou num diário (.vjr) da estação, com os tempos\n"
                       "originais, a partir do primeiro comando que a estação enviar ao conectar."),
        QStringLiteral("ARQUIVO"));
    const QCommandLineOption speed(QStringLiteral("speed"),
        QStringLiteral("Com --replay: N vezes mais rápido (padrão 1)."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("Com --replay: começa nesta hora (hh:mm[:ss] ou aaaa-mm-ddThh:mm[:ss])."),
        QStringLiteral("HORA"));
    const QCommandLineOption to(QStringLiteral("to"),
        QStringLiteral("Com --replay: termina nesta hora (hh:mm[:ss] ou aaaa-mm-ddThh:mm[:ss])."),
        QStringLiteral("HORA"));
    parser.addOptions({ptyLink, device, baud, firmware, startMode, jump, notStaged, seed, garbage,
                       fast, quiet, night, replay, speed, from, to});
    // Every parser.value and isSet below reads what this call parsed, so it must come first.
    cli::processa(parser, app);

    QTextStream err(stderr);
    SimOptions options;
    options.ptyLink = parser.value(ptyLink);
    options.device = parser.value(device);
    // A non-numeric --baud becomes 0 through toInt, which then fails the 14400/4800 check below
    // and ends with status 2.
    options.baud = parser.value(baud).toInt();
    options.firmware = parser.value(firmware);
    // Any start-mode other than exactly "auto", a misspelling included, means manual start.
    options.autoStart = parser.value(startMode) == QLatin1String("auto");
    options.jump = parser.value(jump);
    // Uppercased, so --not-staged a means lane A; --jump gets no such change, so --jump a is
    // refused below.
    options.notStaged = parser.value(notStaged).toUpper();
    if (parser.isSet(seed)) {
        // toUInt stores its success in seeded, so seeded is true only for a parsed number: --seed
        // 42 gives seed 42, while --seed abc or --seed -1 exits with 2. Without --seed, seeded
        // stays false.
        options.seed = parser.value(seed).toUInt(&options.seeded);
        if (!options.seeded) {
            err << "semente inválida: " << parser.value(seed) << Qt::endl;
            return 2;
        }
    }
    options.garbage = parser.isSet(garbage);
    options.fast = parser.isSet(fast);
    options.quiet = parser.isSet(quiet);
    options.night = parser.isSet(night);
    // Wrong usage exits with 2, while a port, device or journal that cannot be opened exits with
    // 1.
    if (options.baud != 14400 && options.baud != 4800) {
        err << "velocidade inválida: " << parser.value(baud) << " (use 14400 ou 4800)" << Qt::endl;
        return 2;
    }
    if (!options.jump.isEmpty() && options.jump != QLatin1String("A") &&
        options.jump != QLatin1String("B") && options.jump != QLatin1String("random")) {
        err << "--jump aceita A, B ou random" << Qt::endl;
        return 2;
    }
    // At least one output is required; the simulator has nowhere else to write.
    if (options.ptyLink.isEmpty() && options.device.isEmpty()) {
        err << "informe --pty-link CAMINHO ou --device DISPOSITIVO (veja --help)" << Qt::endl;
        return 2;
    }

    // Stays empty when --replay is not given.
    QList<journal::Entry> gravado;  // what the journal's controller sent, to play back
    double factor = 1;
    if (parser.isSet(replay)) {
        bool ok = false;
        // --speed 2 plays the journal twice as fast; 0, negatives and text are refused. Without
        // --replay the factor stays 1 and --speed is not read at all.
        factor = parser.value(speed).toDouble(&ok);
        if (!ok || factor <= 0) {
            err << "--speed inválido: " << parser.value(speed) << Qt::endl;
            return 2;
        }
        // A journal that cannot be read exits with 1, while an unusable --from/--to selection
        // exits with 2.
        const journal::ReadResult read = journal::readFile(parser.value(replay));
        if (!read.opened) {
            err << "não foi possível ler o diário " << parser.value(replay) << Qt::endl;
            return 1;
        }
        QString why;
        if (!JournalReplay::select(read.entries, parser.value(from), parser.value(to), &gravado, &why)) {
            err << why << Qt::endl;
            return 2;
        }
        // Incomplete lines only draw a warning; the entries that were read are still played.
        if (read.skipped > 0)
            err << read.skipped << " linha(s) incompleta(s) do diário ignorada(s)" << Qt::endl;
    }

    // The journal is read and selected before the port opens, so a bad journal never leaves a link
    // or an open device behind.
    SimController sim(options);
    QString error;
    if (!sim.open(&error)) {
        err << error << Qt::endl;
        return 1;
    }
    JournalReplay *player = nullptr;
    if (parser.isSet(replay)) {
        // The player writes through sendRaw, so the journal's bytes go out without the simulator's
        // pacing; app is its parent and owns it.
        player = new JournalReplay(gravado, factor, [&sim](const QByteArray &b) { sim.sendRaw(b); }, &app);
        QTextStream(stdout) << "REPRODUZINDO " << player->count() << " trechos; aguardando a estação conectar"
                            << Qt::endl;
        // With the hook set, the station's bytes are no longer answered, so the journal's replies
        // are the only output. Every chunk the station writes, however small, calls start(), and
        // options is captured by reference because it lives until main returns.
        sim.setInputHook([player, &options](const QByteArray &bytes) {
            if (!options.quiet)
                QTextStream(stdout) << "< " << QString::fromLatin1(journal::escape(bytes)) << Qt::endl;
            player->start();
        });
        // This only prints a message and does not quit the event loop, so the port stays open
        // after playback ends.
        QObject::connect(player, &JournalReplay::finished, &app,
                         [] { QTextStream(stdout) << "FIM DA REPRODUÇÃO" << Qt::endl; });
    }

    // Ctrl+C and kill end the event loop, so the link is removed on the way out.
    termination::onSignal(&app);
    // The event loop carries every read and write from here on, and its exit code becomes the
    // program's.
    return app.exec();
}
