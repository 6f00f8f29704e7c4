// The results site on 127.0.0.1: an event's classification page over 1,000
// runs, and one run of the station reaching 200 browsers on the live page.

#include "BenchMain.h"
#include "SiteServer.h"
#include "Win1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

namespace {

QString num(int n) { return QString::number(n); }

// Posts go straight to the store here: the page is what is measured.
struct SiteCheio {
    QTemporaryDir pasta;
    QTcpServer hub;
    QTcpSocket *estacao = nullptr;
    site::SiteServer server;
    QNetworkAccessManager nam;
    std::vector<std::unique_ptr<QWebSocket>> navegadores;

    SiteCheio()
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
        semeia();
    }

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

    // 10 categories, 200 cars, 1,000 runs of one event (about a big race day).
    void semeia()
    {
        QSqlDatabase db = server.banco().db();
        db.transaction();
        grava("/server/cad_campeonato.php", {{"CODIGO", "1"}, {"CAMPEONATO", "COPA"}, {"DETALHES", ""}, {"BONUS", "N"},
                                             {"TEMPO_MINIMO", "N"}, {"JEEP", "N"}, {"PATROCINADOR", ""}});
        grava("/server/cad_evento.php", {{"CODIGO", "1"}, {"EVENTO", "ETAPA"}, {"DATA", "05/03/2024"}, {"LOCAL", "PISTA"},
                                         {"COD_CAMPEONATO", "1"}});
        for (int c = 1; c <= 10; ++c)
            grava("/server/cad_categorias.php", {{"CODIGO", num(c)}, {"CATEGORIA", "CATEGORIA " + num(c)},
                                                 {"SIGLA", "C" + num(c)}, {"DESCRICAO", ""}, {"CODIGO_CAMP", "1"},
                                                 {"TEMPO_MINIMO", "0"}, {"COD_CAMPEONATO", "1"}});
        for (int v = 1; v <= 200; ++v)
            grava("/server/cad_veiculo.php",
                  {{"CODIGO", num(v)}, {"PLACA", num(v)}, {"VEICULO", "CARRO"}, {"PILOTO", "PILOTO " + num(v)},
                   {"CIDADE", "CIDADE"}, {"DETALHES_VEICULO", ""}, {"EQUIPE", "EQUIPE"}, {"EMAIL", ""},
                   {"CELULAR", ""}, {"WEB", ""}, {"CPF", ""}, {"CNH", ""}, {"COD_CAMPEONATO", "1"}});
        for (int r = 1; r <= 1000; ++r) {
            const int v = (r - 1) % 200 + 1;
            const QString t = QString::number(8 + (r * 7919 % 4000) / 1000.0, 'f', 3).replace('.', ',');
            grava("/server/cad_resultado.php",
                  {{"CODIGO", num(r)}, {"COD_EVENTO", "1"}, {"COD_VEICULO", num(v)}, {"COD_CATEGORIA", num(v % 10 + 1)},
                   {"LADO_PISTA", r % 2 ? "Esquerda" : "Direita"}, {"VEL_FINAL", "150"},
                   {"STATUS", r % 17 ? "Valido" : "Queimou"}, {"BATERIA", num(r / 200 + 1)}, {"DATA", "05/03/2024"},
                   {"HORA", "14:00:00"}, {"REACAO", "0,2"}, {"TPISTA", t}, {"TFINAL", t}, {"TPES", "1,5"},
                   {"T50", "4"}, {"TBONUS", ""}, {"TPENALIZACAO", ""}, {"TVEL_FINAL", ""}, {"T100", "6"},
                   {"COD_CAMPEONATO", "1"}});
        }
        db.commit();
    }

    QByteArray pagina(const QString &caminho)
    {
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.porta()).arg(caminho))));
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = r->readAll();
        r->deleteLater();
        return body;
    }

    // Waits (bounded) until `pronto` holds, turning the event loop.
    static bool espera(const std::function<bool()> &pronto, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!pronto() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return pronto();
    }

    void abreNavegadores(int n, std::vector<int> *vistos, const QString *procura)
    {
        if (!estacao) {
            espera([this] { return hub.hasPendingConnections(); }, 5000);
            estacao = hub.nextPendingConnection();
        }
        for (int i = 0; i < n; ++i) {
            auto ws = std::make_unique<QWebSocket>();
            QWebSocket *s = ws.get();
            QObject::connect(s, &QWebSocket::textMessageReceived, s, [vistos, procura, i](const QString &m) {
                if (m.contains(*procura) && m.contains(QLatin1String("\"vencedor\":true")))
                    (*vistos)[i] = 1;
            });
            s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(server.porta())));
            navegadores.push_back(std::move(ws));
        }
        espera([this, n] { return server.navegadores() >= n; }, 20000);
    }
};

void BM_ClassificationPage1000Runs(benchmark::State &state)
{
    SiteCheio &s = keptForTheRun<SiteCheio>();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray page = s.pagina(QStringLiteral("/evento?c=1&e=1"));
        if (!page.contains("C9 - CATEGORIA 9"))
            state.SkipWithError("página incompleta");
        bytes += page.size();
    }
    state.counters["bytes"] = double(bytes) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ClassificationPage1000Runs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From the station's write of a whole run to the hub until all 200 pages
// have the winner.
void BM_LiveRunTo200Browsers(benchmark::State &state)
{
    SiteCheio &s = keptForTheRun<SiteCheio>();
    static std::vector<int> vistos(200, 0);
    static QString procura;
    if (s.navegadores.empty())
        s.abreNavegadores(200, &vistos, &procura);
    if (s.server.navegadores() < 200) {
        state.SkipWithError("navegadores não conectaram");
        return;
    }
    int rodada = 0;
    for (auto _ : state) {
        ++rodada;
        procura = QStringLiteral("\"numero\":\"R%1\"").arg(rodada);
        std::fill(vistos.begin(), vistos.end(), 0);
        QByteArray run;
        for (const char *m : {"Nova:E@", "catA:PRO@", "pilA:ANA@", "carA:OPALA@", "catB:PRO@", "pilB:BIA@",
                              "Alinhar:s@", "Largada:s@", "Largada@", "RA:0,250@", "RB:0,300@", "PA:1,400@",
                              "PB:1,450@", "TPA:9,600@", "FA:9,850@", "VA:150,0@", "TPB:9,700@", "FB:10,000@",
                              "VB:149,0@", "GanhaA:s@"})
            run += m;
        run.insert(run.indexOf("pilA"), win1252::encode(QStringLiteral("num_pilotoA:R%1@").arg(rodada)));
        s.estacao->write(run);
        s.estacao->flush();
        const bool ok = SiteCheio::espera(
            [] { return std::all_of(vistos.begin(), vistos.end(), [](int v) { return v == 1; }); }, 5000);
        if (!ok) {
            state.SkipWithError("nem todos os navegadores receberam a passada");
            break;
        }
    }
}
BENCHMARK(BM_LiveRunTo200Browsers)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
