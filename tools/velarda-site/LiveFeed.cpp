/*
 * Feeds one race board from two sources: the hub's socket, read in leHub, and relayed text passed
 * to alimenta. Each source has its own HubStream parser. aplica turns the parsed items into board
 * changes. It clears the finished pairs when the named event changes and records saved races.
 * Every visible change goes through difunde, which raises the version and emits mudou so that
 * listeners read estado() again. Two single-shot timers track presence: m_religa retries the
 * socket after it drops, and m_silencio keeps the station counted as present while relayed posts
 * arrive.
 */
#include "LiveFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace site {

namespace {

QJsonObject pista(const LaneRun &l)
{
    return QJsonObject{{QStringLiteral("categoria"), l.categoria}, {QStringLiteral("numero"), l.numero},
                       {QStringLiteral("piloto"), l.piloto},       {QStringLiteral("carro"), l.carro},
                       {QStringLiteral("reacao"), l.reacao},       {QStringLiteral("t60"), l.t60},
                       {QStringLiteral("t50"), l.t50},             {QStringLiteral("t100"), l.t100},
                       {QStringLiteral("pista"), l.pista},         {QStringLiteral("velocidade"), l.velocidade},
                       {QStringLiteral("total"), l.total},         {QStringLiteral("status"), l.status},
                       {QStringLiteral("posicao"), l.posicao},     {QStringLiteral("vencedor"), l.vencedor},
                       {QStringLiteral("desclassificado"), l.desclassificado},
                       {QStringLiteral("bateria"), l.bateria}};
}

}  // namespace

LiveFeed::LiveFeed(QObject *parent) : QObject(parent)
{
    m_silencio.setSingleShot(true);
    m_silencio.setInterval(kSilencioMs);
    connect(&m_silencio, &QTimer::timeout, this, [this] {
        // When relayed posts stop, any partial message left in the relayed parser is discarded, so
        // a later post starts parsing afresh.
        m_streamRelayado.clear();
        difunde();  // the page shows the station as away
    });
    m_religa.setInterval(2000);
    m_religa.setSingleShot(true);
    connect(&m_religa, &QTimer::timeout, this, [this] {
        if (m_hub)
            m_hub->connectToHost(m_host, m_porta);
    });
}

void LiveFeed::conecta(const QString &host, quint16 porta)
{
    m_host = host;
    m_porta = porta;
    if (!m_hub) {
        m_hub = new QTcpSocket(this);
        connect(m_hub, &QTcpSocket::readyRead, this, &LiveFeed::leHub);
        connect(m_hub, &QTcpSocket::connected, this, [this] {
            // A new connection starts parsing afresh, so bytes left over from the old connection
            // are not joined to the new stream.
            m_stream.clear();
            difunde();
        });
        connect(m_hub, &QTcpSocket::disconnected, this, [this] {
            // hubConectado() now reads the socket as away, so the page is told before the retry is
            // scheduled.
            difunde();
            m_religa.start();
        });
        connect(m_hub, &QTcpSocket::errorOccurred, this, [this] {
            // A failed attempt leaves the socket unconnected and also schedules a retry; starting
            // a timer that is already running just restarts it.
            if (m_hub->state() == QAbstractSocket::UnconnectedState)
                m_religa.start();
        });
    }
    m_hub->connectToHost(host, porta);
}

bool LiveFeed::hubConectado() const
{
    // Either source counts as presence: the socket is connected, or a relayed post arrived within
    // the last kSilencioMs.
    return (m_hub && m_hub->state() == QAbstractSocket::ConnectedState) || m_silencio.isActive();
}

void LiveFeed::leHub()
{
    const QByteArray bytes = m_hub->readAll();
    // The raw bytes go out before parsing, so a relay forwards exactly what was read.
    emit leu(bytes);
    aplica(m_stream, bytes);
}

void LiveFeed::alimenta(const QByteArray &bytes)
{
    // The first post after a silence turns hubConectado() to true, and that is broadcast even if
    // the bytes change nothing on the board.
    const bool chegou = !m_silencio.isActive();
    m_silencio.start();
    if (chegou)
        difunde();
    aplica(m_streamRelayado, bytes);
}

void LiveFeed::aplica(HubStream &stream, const QByteArray &bytes)
{
    bool mudou = false;
    for (const HubItem &item : stream.feed(bytes)) {
        const RaceBoard::Change c = m_quadro.apply(item);
        mudou = mudou || (c != RaceBoard::Change::None && c != RaceBoard::Change::Unknown &&
                          c != RaceBoard::Change::SenderStatus);
        // A Race change that names a different championship, event or place clears the finished
        // pairs before eventoMudou is emitted, so listeners see the new event empty.
        if (c == RaceBoard::Change::Race && eventoAtual() != m_evento) {
            m_evento = eventoAtual();
            m_finalizadas.limpa();
            emit eventoMudou();
        } else if (c == RaceBoard::Change::Saved) {
            m_finalizadas.salvou(m_quadro.snapshot());
        }
    }
    // One push per read: a whole burst of the station reaches the page as one picture.
    if (mudou)
        difunde();
}

QByteArray LiveFeed::estado() const
{
    const RaceSnapshot &r = m_quadro.snapshot();
    // The version goes out as a double because JSON numbers are doubles.
    return QJsonDocument(QJsonObject{{QStringLiteral("versao"), double(m_versao)},
                                     {QStringLiteral("hub"), hubConectado()},
                                     {QStringLiteral("campeonato"), r.campeonato},
                                     {QStringLiteral("evento"), r.evento},
                                     {QStringLiteral("local"), r.local},
                                     {QStringLiteral("fase"), r.fase},
                                     {QStringLiteral("lanes"), QJsonArray{pista(r.lanes[0]), pista(r.lanes[1])}},
                                     {QStringLiteral("fila"), m_fila},
                                     {QStringLiteral("finalizadas"), m_finalizadas.json()}})
        .toJson(QJsonDocument::Compact);
}

void LiveFeed::defineFila(const QJsonArray &fila)
{
    // An unchanged list sends no frame to the open pages.
    if (fila == m_fila)
        return;
    m_fila = fila;
    difunde();
}

QStringList LiveFeed::eventoAtual() const
{
    const RaceSnapshot &r = m_quadro.snapshot();
    return {r.campeonato, r.evento, r.local};
}

void LiveFeed::doBanco(const QList<CorridaFeita> &corridas, int conta, int evento)
{
    const QJsonObject antes = m_finalizadas.json();
    m_finalizadas.doBanco(corridas, conta, evento);
    // Every post reads the event again; one that changed none of its pairs
    // (a car's phone, another event) sends no frame to every open page.
    if (m_finalizadas.json() != antes)
        difunde();
}

void LiveFeed::difunde()
{
    // The version is raised before mudou is emitted, so a slot that calls estado() already sees
    // the new number.
    ++m_versao;
    emit mudou();
}

}  // namespace site
