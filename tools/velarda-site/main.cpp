// velarda-site: the results site of the race office.
//   velarda-site --port PORT --data DIR [--account NAME]... [--hub HOST[:PORT]] [--relay URL]

#include "CommandLineInfo.h"
#include "SiteServer.h"
#include "TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <sys/resource.h>

// Every open live page holds a descriptor: a grandstand needs more than the
// usual soft limit of 1,024.
static void descritoresAteOLimite()
{
    // Raises the soft descriptor limit to the hard one. When getrlimit fails, or the soft limit
    // already equals the hard one, nothing changes, and a failing setrlimit is ignored.
    rlimit r;
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

int main(int argc, char **argv)
{
    descritoresAteOLimite();
    termination::block();
    QCoreApplication app(argc, argv);
    // The signal hookup takes the application object, so it can only follow its construction.
    termination::onSignal(&app);
    QCoreApplication::setApplicationName(QStringLiteral("velarda-site"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(cli::version()));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Site de resultados: recebe os envios da estação e publica as páginas."));
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Porta HTTP (8080)."), QStringLiteral("PORTA"),
                                   QStringLiteral("8080"));
    const QCommandLineOption dados(QStringLiteral("data"),
                                   QStringLiteral("Pasta dos dados: site.db (SQLite) ou site.ini com [postgresql]."),
                                   QStringLiteral("PASTA"));
    const QCommandLineOption conta(QStringLiteral("account"),
                                   QStringLiteral("CONTROLEWEB aceito (repita para várias contas)."),
                                   QStringLiteral("NOME"));
    const QCommandLineOption hub(QStringLiteral("hub"),
                                 QStringLiteral("Estação principal para a página ao vivo (HOST ou HOST:PORTA, 3335: só o que a estação escreve)."),
                                 QStringLiteral("HOST"));
    const QCommandLineOption escuta(QStringLiteral("listen"), QStringLiteral("Endereço de escuta (todos)."),
                                    QStringLiteral("ENDERECO"));
    const QCommandLineOption relay(QStringLiteral("relay"),
                                   QStringLiteral("Site hospedado que recebe o ao vivo desta pista (http[s]://HOST[:PORTA]); "
                                                  "entra com a primeira --account."),
                                   QStringLiteral("URL"));
    p.addOptions({porta, dados, conta, hub, escuta, relay});
    cli::processa(p, app);

    site::Opcoes o;
    bool ok = false;
    // The separate > 65535 test is needed because the quint16 cast wraps: "70000" parses with ok
    // true and would become 4464. Bad arguments end with status 2, a failed start with 1.
    o.porta = quint16(p.value(porta).toUInt(&ok));
    if (!ok || p.value(porta).toUInt() > 65535) {
        std::fprintf(stderr, "velarda-site: porta inválida: %s\n", qPrintable(p.value(porta)));
        return 2;
    }
    if (!p.isSet(dados)) {
        std::fprintf(stderr, "velarda-site: falta --data PASTA\n");
        return 2;
    }
    o.pasta = p.value(dados);
    // Creates the data folder and any parents before the store opens its database there. A failure
    // here is not checked and only shows later, when the store cannot open.
    QDir().mkpath(o.pasta);
    o.contas = p.values(conta);
    // Without accounts the server still starts; the message warns that every post will be refused.
    if (o.contas.isEmpty())
        std::fprintf(stderr, "velarda-site: nenhuma --account: todo envio será recusado\n");
    if (p.isSet(escuta) && !o.endereco.setAddress(p.value(escuta))) {
        std::fprintf(stderr, "velarda-site: endereço inválido: %s\n", qPrintable(p.value(escuta)));
        return 2;
    }
    if (p.isSet(hub)) {
        const QString h = p.value(hub);
        // Splits at the last colon: "mesa:3335" gives host "mesa" and port 3335. With no colon,
        // the whole text is the host and the port keeps its default. Non-numeric text after the
        // colon reads as port 0.
        const int dois = h.lastIndexOf(QLatin1Char(':'));
        o.hubHost = dois > 0 ? h.left(dois) : h;
        if (dois > 0)
            o.hubPorta = quint16(h.mid(dois + 1).toUInt());
    }

    if (p.isSet(relay)) {
        o.relay = QUrl(p.value(relay));
        // The scheme test accepts both http and https. The relay goes out under the first
        // --account, so at least one account is required.
        if (!o.relay.isValid() || !o.relay.scheme().startsWith(QLatin1String("http")) || o.contas.isEmpty()) {
            std::fprintf(stderr, "velarda-site: --relay precisa de http(s)://HOST e de uma --account\n");
            return 2;
        }
    }

    site::SiteServer s;
    QString erro;
    if (!s.inicia(o, &erro)) {
        std::fprintf(stderr, "velarda-site: %s\n", qPrintable(erro));
        return 1;
    }
    const QString host = o.endereco == QHostAddress::Any ? QStringLiteral("0.0.0.0")
                         : o.endereco.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + o.endereco.toString() + QLatin1Char(']')
                             : o.endereco.toString();
    std::printf("velarda-site: http://%s:%u/ dados em %s\n", qPrintable(host), s.porta(),
                qPrintable(QDir(o.pasta).absolutePath()));
    // stdout is fully buffered when it is not a terminal, so the flush makes the start line appear
    // at once in a log or pipe.
    std::fflush(stdout);
    return app.exec();
}
