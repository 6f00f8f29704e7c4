// The results site on 127.0.0.1 against floors measured in the same run:
// the classification page against Debian's nginx serving the same bytes
// (wrk as the load), and one change of the live board reaching 2,000 and
// 10,000 open pages against a plain fan-out server writing the same frame
// to as many connections. The pages live in a process of their own
// (bench_site_swarm): each side needs its own descriptors.

#include "BenchMain.h"
#include "SiteServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QSqlDatabase>
#include <QUrl>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Measures the results site on loopback against baselines run in the same process: the
// classification page under wrk load against nginx serving the same rendered bytes, and the time
// one live-board change takes to reach 2,000 or 10,000 open pages against a minimal fan-out
// server. SiteCheio seeds the site's store through its own form parser and renders the page once;
// FixturePagina adds nginx on that page. For the live board, Enxame drives the bench_site_swarm
// process by text lines, and the station socket accepted on the hub sends a marked run. Every wait
// goes through espera, which turns the Qt event loop so the site, hub and child processes make
// progress.
QString num(int n) { return QString::number(n); }

// Monotonic nanoseconds, e.g. 3 s and 250 ns give 3,000,000,250; the cast keeps the product in
// long long whatever width time_t has.
long long agoraNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Resident memory in KiB from the second field of /proc/self/statm, which counts resident pages:
// with 4096-byte pages, 2,500 pages give 10,000 KiB. An unreadable file or fewer than two fields
// yields 0.
double residenteKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> c = f.readAll().split(' ');
    return c.size() > 1 ? c[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Turns the event loop (the site reads its database and the hub here) until `pronto`.
bool espera(const std::function<bool()> &pronto, int ms)
{
    QElapsedTimer t;
    t.start();
    // Each turn processes events for at most 5 ms before testing again; the last pronto() call
    // reports the state after the deadline, so a condition met on the final turn still counts.
    while (!pronto() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pronto();
}

// Port 0 lets the kernel pick a free port; the listener closes on return, so the port is only
// likely to be free when nginx binds it later.
quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Seconds of each wrk run (VELARDA_BENCH_SEGUNDOS, 3 by default).
int segundosDeCarga()
{
    // qEnvironmentVariableIntValue gives 0 for an unset or unparsable value, so that and any
    // non-positive value fall back to 3.
    const int s = qEnvironmentVariableIntValue("VELARDA_BENCH_SEGUNDOS");
    return s > 0 ? s : 3;
}

// A site filled straight through its store: `tamanho` 1 is the demo's event
// (3 categories, 16 cars, 48 runs), 2 a season's big race day (10
// categories, 200 cars, 1,000 runs).
struct SiteCheio {
    QTemporaryDir pasta;
    // The site connects out to this listener as its hub; the accepted socket becomes estacao,
    // through which the benchmarks write station runs.
    QTcpServer hub;
    QTcpSocket *estacao = nullptr;
    site::SiteServer server;
    QByteArray pagina;

    explicit SiteCheio(int tamanho)
    {
        hub.listen(QHostAddress::LocalHost, 0);
        site::Opcoes o;
        o.endereco = QHostAddress::LocalHost;
        o.porta = 0;
        o.pasta = pasta.path();
        o.contas = {QStringLiteral("BENCH")};
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QString erro;
        if (!server.inicia(o, &erro))
            throw std::runtime_error(erro.toStdString());
        // Any tamanho above 1 picks the season size.
        const bool temporada = tamanho > 1;
        const int categorias = temporada ? 10 : 3, carros = temporada ? 200 : 16, corridas = temporada ? 1000 : 48;
        semeia(categorias, carros, corridas);
        // Waits up to 5 s for the site's hub connection; nextPendingConnection gives null if none
        // arrived.
        espera([this] { return hub.hasPendingConnections(); }, 5000);
        estacao = hub.nextPendingConnection();
    }

    // Builds the form body a station upload would send (fixed control fields, then each field
    // percent-encoded), parses it with the site's own reader for the kind of `caminho`, and stores
    // the record; a parse failure aborts the fixture.
    void grava(const char *caminho, const QList<QPair<QString, QString>> &campos)
    {
        QByteArray body = "cadastra=sim&MM_insert=form1&CONTROLEWEB=BENCH";
        for (const auto &c : campos)
            body += '&' + c.first.toLatin1() + '=' + QUrl::toPercentEncoding(c.second);
        site::Registro r;
        QString erro;
        if (!site::lePost(*site::especie(QLatin1String(caminho)), body, &r, &erro))
            throw std::runtime_error(erro.toStdString());
        server.banco().grava(1, r);
    }

    void semeia(int categorias, int carros, int corridas)
    {
        QSqlDatabase db = server.banco().db();
        // One transaction around every insert, committed after the last run, so seeding a season
        // does not commit a thousand times.
        db.transaction();
        grava("/server/cad_campeonato.php", {{"CODIGO", "1"}, {"CAMPEONATO", "COPA"}, {"DETALHES", ""}, {"BONUS", "N"},
                                             {"TEMPO_MINIMO", "N"}, {"JEEP", "N"}, {"PATROCINADOR", ""}});
        grava("/server/cad_evento.php", {{"CODIGO", "1"}, {"EVENTO", "ETAPA"}, {"DATA", "05/03/2024"}, {"LOCAL", "PISTA"},
                                         {"COD_CAMPEONATO", "1"}});
        for (int c = 1; c <= categorias; ++c)
            grava("/server/cad_categorias.php", {{"CODIGO", num(c)}, {"CATEGORIA", "CATEGORIA " + num(c)},
                                                 {"SIGLA", "C" + num(c)}, {"DESCRICAO", ""}, {"CODIGO_CAMP", "1"},
                                                 {"TEMPO_MINIMO", "0"}, {"COD_CAMPEONATO", "1"}});
        for (int v = 1; v <= carros; ++v)
            grava("/server/cad_veiculo.php",
                  {{"CODIGO", num(v)}, {"PLACA", num(v)}, {"VEICULO", "CARRO"}, {"PILOTO", "PILOTO " + num(v)},
                   {"CIDADE", "CIDADE"}, {"DETALHES_VEICULO", ""}, {"EQUIPE", "EQUIPE"}, {"EMAIL", ""},
                   {"CELULAR", ""}, {"WEB", ""}, {"CPF", ""}, {"CNH", ""}, {"COD_CAMPEONATO", "1"}});
        for (int r = 1; r <= corridas; ++r) {
            // Runs go round the cars: with 200 cars, run 201 belongs to car 1 again. The category
            // is v % categorias + 1, so car 10 with 10 categories lands in category 1.
            const int v = (r - 1) % carros + 1;
            // Times stay in [8, 12) s: run 1 gives 8 + 3919/1000 = 11.919, written "11,919" with
            // the decimal comma the form reader takes.
            const QString t = QString::number(8 + (r * 7919 % 4000) / 1000.0, 'f', 3).replace('.', ',');
            // Every 17th run is marked Queimou; bateria is r/200 + 1, so runs 1 to 199 are heat 1
            // and run 200 starts heat 2.
            grava("/server/cad_resultado.php",
                  {{"CODIGO", num(r)}, {"COD_EVENTO", "1"}, {"COD_VEICULO", num(v)},
                   {"COD_CATEGORIA", num(v % categorias + 1)}, {"LADO_PISTA", r % 2 ? "Esquerda" : "Direita"},
                   {"VEL_FINAL", "150"}, {"STATUS", r % 17 ? "Valido" : "Queimou"}, {"BATERIA", num(r / 200 + 1)},
                   {"DATA", "05/03/2024"}, {"HORA", "14:00:00"}, {"REACAO", "0,2"}, {"TPISTA", t}, {"TFINAL", t},
                   {"TPES", "1,5"}, {"T50", "4"}, {"TBONUS", ""}, {"TPENALIZACAO", ""}, {"TVEL_FINAL", ""},
                   {"T100", "6"}, {"COD_CAMPEONATO", "1"}});
        }
        db.commit();
        site::Pedido p;
        p.metodo = "GET";
        p.caminho = "/evento";
        p.consulta = "c=1&e=1";
        // These bytes are what nginx serves and what the kb counter reports.
        pagina = server.atende(p).pagina->corpo;  // rendered and kept, as the first phone would
    }
};

// Debian's nginx on a private prefix, serving `pagina` at every address.
struct Nginx {
    QTemporaryDir dir;
    QProcess proc;
    quint16 porta = 0;

    bool inicia(const QByteArray &pagina, QString *erro)
    {
        const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        if (nginx.isEmpty()) {
            *erro = QStringLiteral("nginx ausente");
            return false;
        }
        // Its workers may run as another user: the files must be readable to all.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        QDir(dir.path()).mkpath(QStringLiteral("www"));
        QFile::setPermissions(dir.filePath("www"), QFileDevice::Permissions(0x7755));
        QFile f(dir.filePath(QStringLiteral("www/pagina")));
        f.open(QIODevice::WriteOnly);
        f.write(pagina);
        f.close();
        QFile::setPermissions(f.fileName(), QFileDevice::Permissions(0x6644));
        porta = portaLivre();
        const QString d = dir.path();
        QFile conf(dir.filePath(QStringLiteral("nginx.conf")));
        conf.open(QIODevice::WriteOnly);
        // Every path (logs, pid, temp dirs) lives under the temporary prefix, and try_files maps
        // any URI to the one page, so wrk's URL with its query gets exactly the site's bytes; the
        // large keepalive_requests keeps connections from being recycled during a run.
        conf.write(QStringLiteral("worker_processes 2;\nerror_log %1/error.log;\npid %1/nginx.pid;\n"
                                  "events { worker_connections 8192; }\n"
                                  "http {\n access_log off;\n keepalive_requests 1000000;\n default_type text/html;\n"
                                  " client_body_temp_path %1/t1; proxy_temp_path %1/t2; fastcgi_temp_path %1/t3;\n"
                                  " uwsgi_temp_path %1/t4; scgi_temp_path %1/t5;\n"
                                  " server { listen 127.0.0.1:%2 backlog=1024; root %1/www;\n"
                                  "  location / { try_files /pagina =404; } }\n}\n")
                       .arg(d)
                       .arg(porta)
                       .toUtf8());
        conf.close();
        proc.start(nginx, {QStringLiteral("-p"), d, QStringLiteral("-c"), conf.fileName(), QStringLiteral("-e"),
                           d + QStringLiteral("/error.log"), QStringLiteral("-g"), QStringLiteral("daemon off;")});
        // Ready once a connect succeeds; each attempt blocks up to 100 ms, within a 5 s limit.
        const bool ok = espera(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, porta);
                return s.waitForConnected(100);
            },
            5000);
        if (!ok)
            *erro = QStringLiteral("nginx não subiu: ") + QString::fromLocal8Bit(proc.readAllStandardError());
        return ok;
    }
    ~Nginx()
    {
        // Stops the foreground nginx started with daemon off, giving it 5 s to exit.
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            proc.waitForFinished(5000);
        }
    }
};

// Figures of one wrk run; a non-empty erro marks a failed run, and then rps and p99ms stay 0.
struct Carga {
    double rps = 0, p99ms = 0;
    QString erro;
};

// wrk's figures for `conexoes` connections for a few seconds; the event loop turns meanwhile.
Carga wrk(quint16 porta, int conexoes)
{
    Carga c;
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty()) {
        c.erro = QStringLiteral("wrk ausente");
        return c;
    }
    QProcess p;
    // Two threads, the given connection count, the chosen duration, and --latency so the output
    // holds the percentile table parsed below.
    p.start(wrk, {QStringLiteral("-t2"), QStringLiteral("-c%1").arg(conexoes), QStringLiteral("-d%1s").arg(segundosDeCarga()),
                  QStringLiteral("--latency"), QStringLiteral("--timeout"), QStringLiteral("10s"),
                  QStringLiteral("http://127.0.0.1:%1/evento?c=1&e=1").arg(porta)});
    // Allows the load's length plus 30 s before giving up on wrk.
    espera([&p] { return p.state() == QProcess::NotRunning; }, (segundosDeCarga() + 30) * 1000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QRegularExpressionMatch rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([\\d.]+)")).match(out);
    const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\s99%\\s+([\\d.]+)(us|ms|s)")).match(out);
    // Any non-2xx response also fails the run, keeping the whole output as the error.
    if (!rps.hasMatch() || !p99.hasMatch() || out.contains(QLatin1String("Non-2xx"))) {
        c.erro = out.isEmpty() ? QString::fromLocal8Bit(p.readAllStandardError()) : out;
        return c;
    }
    c.rps = rps.captured(1).toDouble();
    const double v = p99.captured(1).toDouble();
    // wrk prints p99 with a unit: "850.00us" becomes 0.85 ms, "1.10s" becomes 1100 ms, "1.25ms"
    // stays 1.25.
    c.p99ms = p99.captured(2) == QLatin1String("us") ? v / 1000 : p99.captured(2) == QLatin1String("s") ? v * 1000 : v;
    return c;
}

struct FixturePagina {
    SiteCheio site;
    Nginx nginx;
    bool temNginx = false;
    QString porqueSemNginx;
    // A missing or failed nginx does not fail the fixture: the reason is kept and the benchmark
    // then reports the site alone.
    explicit FixturePagina(int tamanho) : site(tamanho) { temNginx = nginx.inicia(site.pagina, &porqueSemNginx); }
};

// Requests per second against nginx on the same bytes, taking turns three
// times (the machine is shared: a burst of someone else's work hits both).
void BM_ClassificationPage(benchmark::State &state)
{
    // Adding 1 turns the temporada argument 0 or 1 into the tamanho 1 (demo) or 2 (season) that
    // SiteCheio takes.
    FixturePagina &f = oneSizeAtATime<FixturePagina>(int(state.range(0)) + 1);
    const int conexoes = int(state.range(1));
    std::vector<double> rps, p99, baseRps, baseP99;
    for (auto _ : state) {
        // Three alternations inside the single iteration, so each median is taken over three wrk
        // runs per side.
        for (int vez = 0; vez < 3; ++vez) {
            const Carga nosso = wrk(f.site.server.porta(), conexoes);
            if (!nosso.erro.isEmpty()) {
                state.SkipWithError(qPrintable(nosso.erro));
                return;
            }
            rps.push_back(nosso.rps);
            p99.push_back(nosso.p99ms);
            if (!f.temNginx)
                continue;
            const Carga base = wrk(f.nginx.porta, conexoes);
            if (!base.erro.isEmpty()) {
                state.SkipWithError(qPrintable(QStringLiteral("nginx: ") + base.erro));
                return;
            }
            baseRps.push_back(base.rps);
            baseP99.push_back(base.p99ms);
        }
    }
    state.counters["nosso_rps"] = median(rps);
    state.counters["p99_ms"] = median(p99);
    if (f.temNginx) {
        state.counters["nginx_rps"] = median(baseRps);
        state.counters["nginx_p99_ms"] = median(baseP99);
        // Ratio of nginx's rate to the site's: 20,000 against 5,000 requests per second gives 4.
        state.counters["razao"] = median(rps) > 0 ? median(baseRps) / median(rps) : 0;
    } else {
        state.SetLabel(qPrintable(QStringLiteral("sem base: ") + f.porqueSemNginx));
    }
    state.counters["kb"] = double(f.site.pagina.size()) / 1024.0;
}
// One iteration, since each already runs up to six loads of several seconds.
BENCHMARK(BM_ClassificationPage)
    ->ArgNames({"temporada", "conexoes"})
    ->Args({0, 50})
    ->Args({0, 200})
    ->Args({0, 1000})
    ->Args({1, 50})
    ->Args({1, 200})
    ->Args({1, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor of the live page: connections that made the same upgrade get
// the same frame, written by as many threads as the site has, nothing else.
class FanOut {
public:
    // Listens on a kernel-chosen loopback port with one accepting thread and two sending threads;
    // accepted descriptors alternate between two lists, one per sender.
    FanOut()
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_escuta, 1024);
        socklen_t l = sizeof a;
        getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &l);
        porta = ntohs(a.sin_port);
        m_aceita = std::thread([this] { aceita(); });
        for (int i = 0; i < 2; ++i)
            m_envia.emplace_back([this, i] { envia(i); });
    }
    // m_fim is set under the lock and the senders woken, then shutting the listening socket makes
    // the blocked accept fail so aceita returns; client descriptors are closed only after every
    // thread is joined, so no sender writes to a closed one.
    ~FanOut()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_fim = true;
        }
        m_cv.notify_all();
        ::shutdown(m_escuta, SHUT_RDWR);
        ::close(m_escuta);
        m_aceita.join();
        for (auto &t : m_envia)
            t.join();
        fecha();
    }
    // Publishes by bumping the generation; a sender that missed several generations sends only the
    // latest frame.
    void difunde(const QByteArray &quadro)
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_quadro = quadro;
            ++m_geracao;
        }
        m_cv.notify_all();
    }
    int conectadas()
    {
        std::lock_guard<std::mutex> l(m_m);
        return int(m_fds[0].size() + m_fds[1].size());
    }
    void fecha()
    {
        std::lock_guard<std::mutex> l(m_m);
        for (auto &v : m_fds) {
            for (int fd : v)
                ::close(fd);
            v.clear();
        }
    }
    quint16 porta = 0;

private:
    // Reads until the header's blank line, end of stream or error, then sends the same 101 upgrade
    // reply to every connection; n counts connections so the 1st, 3rd, 5th go to list 0.
    void aceita()
    {
        int n = 0;
        for (;;) {
            const int fd = ::accept(m_escuta, nullptr, nullptr);
            if (fd < 0)
                return;
            const int um = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            std::string cabeca;
            char b[2048];
            while (cabeca.find("\r\n\r\n") == std::string::npos) {
                const ssize_t r = ::recv(fd, b, sizeof b, 0);
                if (r <= 0)
                    break;
                cabeca.append(b, size_t(r));
            }
            static const char resposta[] = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                           "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
            ::send(fd, resposta, sizeof resposta - 1, MSG_NOSIGNAL);
            std::lock_guard<std::mutex> l(m_m);
            m_fds[n++ % 2].push_back(fd);
        }
    }
    void envia(int i)
    {
        // Starts at generation 0, so nothing is sent before the first difunde.
        quint64 visto = 0;
        for (;;) {
            QByteArray q;
            std::vector<int> fds;
            {
                std::unique_lock<std::mutex> l(m_m);
                m_cv.wait(l, [&] { return m_fim || m_geracao != visto; });
                if (m_fim)
                    return;
                visto = m_geracao;
                q = m_quadro;
                // The list is copied under the lock and written outside it, so accepting and the
                // other sender are not held up by the sends.
                fds = m_fds[i];
            }
            for (int fd : fds)
                ::send(fd, q.constData(), size_t(q.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    int m_escuta = -1;
    std::thread m_aceita;
    std::vector<std::thread> m_envia;
    std::mutex m_m;
    std::condition_variable m_cv;
    std::vector<int> m_fds[2];
    QByteArray m_quadro;
    quint64 m_geracao = 0;
    bool m_fim = false;
};

// The pages' process, line by line.
struct Enxame {
    QProcess p;
    QByteArray saida;
    bool inicia()
    {
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_site_swarm"));
        return p.waitForStarted(5000);
    }
    // Writes a command line if given, then waits up to ms for one output line; that line is
    // consumed whether or not it matches, and is returned only when it starts with `resposta`.
    // Bytes after it stay in saida for the next call.
    QByteArray pede(const QByteArray &linha, const QByteArray &resposta, int ms = 60000)
    {
        // An empty line only reads, as when collecting "fim" after the swarm was armed.
        if (!linha.isEmpty())
            p.write(linha + '\n');
        QByteArray achada;
        espera(
            [&] {
                saida += p.readAllStandardOutput();
                const qsizetype fim = saida.indexOf('\n');
                if (fim < 0)
                    return false;
                achada = saida.left(fim);
                saida.remove(0, fim + 1);
                return true;
            },
            ms);
        return achada.startsWith(resposta) ? achada : QByteArray();
    }
    ~Enxame()
    {
        // Closes the swarm's input, then gives it 10 s to exit before killing it.
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill();
    }
};

// A round's mark, always as long: the floor's frame is the site's own with its mark swapped.
QByteArray marca(char lado, int rodada) { return lado + QByteArray::number(rodada).rightJustified(5, '0'); }
// For lado 'R' and round 7 this is "numero":"R00007"; the fixed width keeps a frame's length when
// one mark replaces another.
QByteArray marcaJson(char lado, int rodada) { return "\"numero\":\"" + marca(lado, rodada) + '"'; }

// One run of the station, its car number carrying the round's mark.
QByteArray corridaMarcada(int rodada)
{
    // The run is a series of "key:value@" tokens; the car-number token goes just before "pilA",
    // e.g. "num_pilotoA:R00007@" in round 7.
    QByteArray run;
    for (const char *m : {"Nova:E@", "catA:PRO@", "pilA:ANA@", "carA:OPALA@", "catB:PRO@", "pilB:BIA@",
                          "Alinhar:s@", "Largada:s@", "Largada@", "RA:0,250@", "RB:0,300@", "PA:1,400@",
                          "PB:1,450@", "TPA:9,600@", "FA:9,850@", "VA:150,0@", "TPB:9,700@", "FB:10,000@",
                          "VB:149,0@", "GanhaA:s@"})
        run += m;
    run.insert(run.indexOf("pilA"), "num_pilotoA:" + marca('R', rodada) + '@');
    return run;
}

// From the station's write of a whole run to the hub until the last of N
// pages has it, against the floor from its first write to the last page.
void BM_LiveFrameToPages(benchmark::State &state)
{
    const int n = int(state.range(0));
    SiteCheio &s = oneSizeAtATime<SiteCheio>(1);
    Enxame enxame;
    if (!enxame.inicia()) {
        state.SkipWithError("bench_site_swarm ausente");
        return;
    }
    // Fifteen rounds on each side, giving the two medians.
    const int rodadas = 15;
    // Memory before the pages open, the base of both per-page counters.
    const double antes = residenteKb();
    if (enxame.pede("abre " + QByteArray::number(n) + ' ' + QByteArray::number(s.server.porta()), "pronto") !=
            "pronto " + QByteArray::number(n) ||
        !espera([&] { return s.server.navegadores() == n; }, 10000)) {
        state.SkipWithError("as páginas não abriram");
        return;
    }
    std::vector<double> nosso, base;
    // Static so marks never repeat across the 2,000 and 10,000 runs in one process, and a page
    // cannot match a frame from an earlier run.
    static int rodada = 0;
    QByteArray ultimoQuadro;
    for (int i = 0; i < rodadas; ++i) {
        ++rodada;
        // Arms the swarm for this round's mark before the write, so the clock starts only once the
        // pages are watched.
        enxame.pede("espera " + marcaJson('R', rodada) + " 20000", "armado");
        const long long t0 = agoraNs();
        s.estacao->write(corridaMarcada(rodada));
        s.estacao->flush();
        const QByteArray fim = enxame.pede({}, "fim", 30000);
        if (fim.isEmpty()) {
            state.SkipWithError("nem todas as páginas receberam a passada");
            return;
        }
        // The reply is "fim " and a nanosecond count; mid(4) skips the prefix, and subtracting t0
        // (taken with agoraNs, so the count must be on the same monotonic clock) and dividing by
        // 1e6 gives ms.
        nosso.push_back(double(fim.mid(4).toLongLong() - t0) / 1e6);
    }
    const double abertas = residenteKb();
    // The site's last frame, carrying the mark R and ultimaDoSite, becomes the floor's frame.
    ultimoQuadro = site::quadroTexto(s.server.aoVivo().estado());
    const int ultimaDoSite = rodada;
    enxame.pede("fecha", "fechado");
    espera([&] { return s.server.navegadores() == 0; }, 10000);
    QThread::msleep(1500);  // the server hands memory back on its next sweep
    const double depois = residenteKb();

    // The same number of pages reopen on the fan-out server for the floor.
    FanOut piso;
    enxame.pede("abre " + QByteArray::number(n) + ' ' + QByteArray::number(piso.porta), "pronto");
    espera([&] { return piso.conectadas() == n; }, 10000);
    for (int i = 0; i < rodadas; ++i) {
        ++rodada;
        QByteArray quadro = ultimoQuadro;
        // Swaps the R mark for an F one of the same length, so the floor writes a frame as long as
        // the site's.
        quadro.replace(marcaJson('R', ultimaDoSite), marcaJson('F', rodada));
        enxame.pede("espera " + marcaJson('F', rodada) + " 20000", "armado");
        const long long t0 = agoraNs();
        piso.difunde(quadro);
        const QByteArray fim = enxame.pede({}, "fim", 30000);
        if (fim.isEmpty()) {
            state.SkipWithError("o piso não alcançou todas as páginas");
            return;
        }
        base.push_back(double(fim.mid(4).toLongLong() - t0) / 1e6);
    }
    enxame.pede("fecha", "fechado");
    // Everything is measured above; the empty loop only gives the library its one iteration.
    for (auto _ : state) {
    }
    reportSideBySide(state, nosso, base);
    // Growth with n pages open divided by n: 20,000 KiB more for 2,000 pages gives 10 KiB per
    // page.
    state.counters["kb_por_pagina"] = (abertas - antes) / n;
    state.counters["kb_retidos_por_pagina"] = (depois - antes) / n;
}
BENCHMARK(BM_LiveFrameToPages)->ArgName("paginas")->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    rlimit r;
    // Raises the soft open-file limit to the hard one, since the site and the floor each hold one
    // descriptor per open page.
    if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
    return runBenchmarks<QCoreApplication>(argc, argv);
}
