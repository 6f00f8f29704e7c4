/*
 * Runs the sender window: it connects to the timing station's hub over TCP, feeds the received
 * bytes through HubStream into RaceBoard, shows the board's snapshot in a two-column grid, and
 * writes driver messages to the outbox whenever a run is saved. With bd.ini beside it the messages
 * come from runs read back from the database, tracked by the last handled run code kept in the
 * settings file; otherwise they come from the hub snapshot alone. A reconnect timer retries after
 * errors and disconnects, and fixed markers tell the station when the sender arrives and leaves.
 */
#include "TfrmEnvioWhatsapp.h"

#include "BdIni.h"
#include "Connection.h"
#include "CorridasGravadas.h"
#include "DriverMessage.h"
#include "ErrorHook.h"
#include "SqlExec.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {

// Written as whole chunks on connecting and on leaving (reconnect button or window close).
const QByteArray kConectado = QByteArrayLiteral("EnviaWhats:Conectado");
const QByteArray kDesconectou = QByteArrayLiteral("EnviaWhats:Desconectou");
// The highest run code already dealt with: sent, or told why it could not be.
const QString kUltimoCodigo = QStringLiteral("envio/ultimo_codigo");
// Counts windows so each one gets its own database connection name, the first being
// "envio_whatsapp_1".
int g_conexoes = 0;

// A grid row: its title and the LaneRun string member it shows, read in refresh through the
// pointer to member.
struct Row {
    const char *title;
    QString LaneRun::*field;
};

// The array order is the grid's row order; the winner row, a bool, is added after these as the
// last row.
const Row kRows[] = {
    {"Categoria", &LaneRun::categoria},   {"Carro nº", &LaneRun::numero},
    {"Piloto", &LaneRun::piloto},         {"Veículo", &LaneRun::carro},
    {"Celular", &LaneRun::celular},       {"Bateria", &LaneRun::bateria},
    {"Posição anterior", &LaneRun::posAnterior},
    {"Reação", &LaneRun::reacao},         {"60 pés", &LaneRun::t60},
    {"Parcial 1", &LaneRun::t50},         {"Parcial 2", &LaneRun::t100},
    {"Pista", &LaneRun::pista},           {"Total R+P", &LaneRun::total},
    {"Velocidade", &LaneRun::velocidade}, {"Vel. parcial 1", &LaneRun::velParc1},
    {"Vel. parcial 2", &LaneRun::velParc2},
    {"Situação", &LaneRun::status},       {"Posição", &LaneRun::posicao},
};
// The grid has one more row than this, for "Vencedor".
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

}  // namespace

TfrmEnvioWhatsapp::TfrmEnvioWhatsapp(const QString &folder, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_socket(new QTcpSocket(this))
{
    // A trailing slash lets the folder be joined directly with the settings, outbox and bd.ini
    // file names.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    setObjectName(QStringLiteral("frmEnvioWhatsapp"));
    setWindowTitle(QStringLiteral("Envio para WhatsApp"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *top = new QHBoxLayout;
    edtServidor = new QLineEdit(central);
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    edtPorta = new QSpinBox(central);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    edtPorta->setRange(1, 65535);
    btnConectar = new QPushButton(QStringLiteral("Conectar"), central);
    btnConectar->setObjectName(QStringLiteral("btnConectar"));
    lblSituacao = new QLabel(central);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    top->addWidget(new QLabel(QStringLiteral("Computador da cronometragem:"), central));
    top->addWidget(edtServidor, 1);
    top->addWidget(new QLabel(QStringLiteral("Porta:"), central));
    top->addWidget(edtPorta);
    top->addWidget(btnConectar);
    layout->addLayout(top);
    layout->addWidget(lblSituacao);

    lblCampeonato = new QLabel(central);
    lblCampeonato->setObjectName(QStringLiteral("lblCampeonato"));
    lblEvento = new QLabel(central);
    lblEvento->setObjectName(QStringLiteral("lblEvento"));
    lblFase = new QLabel(central);
    lblFase->setObjectName(QStringLiteral("lblFase"));
    auto *race = new QFormLayout;
    race->addRow(QStringLiteral("Campeonato:"), lblCampeonato);
    race->addRow(QStringLiteral("Evento:"), lblEvento);
    race->addRow(QStringLiteral("Largada:"), lblFase);
    layout->addLayout(race);

    grdPistas = new QTableWidget(kRowCount + 1, 2, central);
    grdPistas->setObjectName(QStringLiteral("grdPistas"));
    grdPistas->setHorizontalHeaderLabels({QStringLiteral("Pista A"), QStringLiteral("Pista B")});
    QStringList titles;
    for (const Row &row : kRows)
        titles << QString::fromUtf8(row.title);
    titles << QStringLiteral("Vencedor");
    grdPistas->setVerticalHeaderLabels(titles);
    grdPistas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPistas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdPistas->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Every cell gets an item up front, so refresh can call item(r, c)->setText without checking
    // for null.
    for (int r = 0; r <= kRowCount; ++r)
        for (int c = 0; c < 2; ++c)
            grdPistas->setItem(r, c, new QTableWidgetItem);
    layout->addWidget(grdPistas, 2);

    memMensagens = new QPlainTextEdit(central);
    memMensagens->setObjectName(QStringLiteral("memMensagens"));
    memMensagens->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Mensagens geradas:"), central));
    layout->addWidget(memMensagens, 1);
    setCentralWidget(central);
    resize(640, 760);

    QSettings settings(m_folder + settingsFile(), QSettings::IniFormat);
    edtServidor->setText(settings.value(QStringLiteral("hub/servidor"), QStringLiteral("127.0.0.1")).toString());
    edtPorta->setValue(settings.value(QStringLiteral("hub/porta"), 3333).toInt());
    // The timer is started after an error or a disconnect and stopped at each attempt, so its
    // interval is the wait before the next try.
    m_tmrReconecta.setInterval(settings.value(QStringLiteral("hub/reconectar_ms"), 2000).toInt());

    connect(btnConectar, &QPushButton::clicked, this, &TfrmEnvioWhatsapp::btnConectarClick);
    connect(&m_tmrReconecta, &QTimer::timeout, this, &TfrmEnvioWhatsapp::tmrReconectaTimer);
    connect(m_socket, &QTcpSocket::connected, this, &TfrmEnvioWhatsapp::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TfrmEnvioWhatsapp::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TfrmEnvioWhatsapp::onReadyRead);
    // A failed attempt lands here too: refused at connect, the status shows the address and the
    // timer schedules the next attempt.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        setStatus(QStringLiteral("Sem conexão com a cronometragem em %1:%2; tentando de novo...")
                      .arg(edtServidor->text().trimmed())
                      .arg(edtPorta->value()));
        m_tmrReconecta.start();
    });

    // Decided once: placing bd.ini beside the sender later takes effect only on the next start.
    m_comBanco = QFile::exists(m_folder + QLatin1String(bdini::kFileName));
    // The start moment becomes the baseline for the run codes on the very first start (see
    // enviaGravadas).
    m_inicio = QDateTime::currentDateTime();
    m_conexao = QStringLiteral("envio_whatsapp_%1").arg(++g_conexoes);

    // Shows the empty board, then tries the first connection at once instead of waiting a timer
    // interval.
    refresh();
    tmrReconectaTimer();
}

TfrmEnvioWhatsapp::~TfrmEnvioWhatsapp()
{
    // The named database connection exists only in database mode.
    if (m_comBanco)
        store::closeDatabase(m_conexao);
}

void TfrmEnvioWhatsapp::avisa(const QString &text) { memMensagens->appendPlainText(text + QLatin1Char('\n')); }

void TfrmEnvioWhatsapp::setStatus(const QString &text) { lblSituacao->setText(text); }

// Saves the address, tells a connected station the sender is leaving, drops the socket, forgets
// any half-read item and connects again at once.
void TfrmEnvioWhatsapp::btnConectarClick()
{
    QSettings settings(m_folder + settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("hub/servidor"), edtServidor->text().trimmed());
    settings.setValue(QStringLiteral("hub/porta"), edtPorta->value());
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(kDesconectou);
        m_socket->flush();
    }
    // abort leaves the socket unconnected right away, which the state check in tmrReconectaTimer
    // needs to go ahead.
    m_socket->abort();
    m_stream.clear();
    tmrReconectaTimer();
}

void TfrmEnvioWhatsapp::tmrReconectaTimer()
{
    // Stopping first keeps a pending timeout from starting a second attempt; while connecting or
    // connected nothing new is started.
    m_tmrReconecta.stop();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    // An empty server field means the same machine.
    const QString host = edtServidor->text().trimmed().isEmpty() ? QStringLiteral("127.0.0.1")
                                                                  : edtServidor->text().trimmed();
    setStatus(QStringLiteral("Conectando a %1:%2...").arg(host).arg(edtPorta->value()));
    m_socket->connectToHost(host, quint16(edtPorta->value()));
}

void TfrmEnvioWhatsapp::onConnected()
{
    // Bytes left from an earlier connection must not be joined to the first item of this one.
    m_stream.clear();
    // One chunk of its own: the station compares the whole chunk.
    m_socket->write(kConectado);
    m_socket->flush();
    setStatus(QStringLiteral("Conectado a %1:%2").arg(m_socket->peerName()).arg(m_socket->peerPort()));
    // The runs saved while the sender was closed or away get their messages now.
    if (m_comBanco)
        enviaGravadas();
}

void TfrmEnvioWhatsapp::onDisconnected()
{
    setStatus(QStringLiteral("A cronometragem saiu do ar; tentando de novo..."));
    m_tmrReconecta.start();
}

// Applies every item in the bytes read. A saved run is handled as soon as its item is applied, so
// the message uses the board as it stood then, before later items in the same read change it;
// refresh already ran, so the pending flag is cleared. Race or lane changes are shown once, at the
// end of the batch.
void TfrmEnvioWhatsapp::onReadyRead()
{
    bool changed = false;
    for (const HubItem &item : m_stream.feed(m_socket->readAll())) {
        switch (m_board.apply(item)) {
        case RaceBoard::Change::Saved:
            refresh();
            runSaved();
            changed = false;
            break;
        case RaceBoard::Change::Race:
        case RaceBoard::Change::Lane:
            changed = true;
            break;
        default:
            break;
        }
    }
    if (changed)
        refresh();
}

void TfrmEnvioWhatsapp::refresh()
{
    const RaceSnapshot &race = m_board.snapshot();
    lblCampeonato->setText(race.campeonato);
    lblEvento->setText(race.local.isEmpty() ? race.evento : race.evento + QStringLiteral(" - ") + race.local);
    lblFase->setText(race.fase);
    for (int lane = 0; lane < 2; ++lane) {
        const LaneRun &run = race.lanes[lane];
        for (int r = 0; r < kRowCount; ++r)
            grdPistas->item(r, lane)->setText(run.*(kRows[r].field));
        grdPistas->item(kRowCount, lane)->setText(run.vencedor ? QStringLiteral("Sim") : QString());
    }
}

// Opens the connection if needed, sets a baseline on the first start, then walks the stored runs
// after the last handled code, writing each one's message unless the outbox already holds its
// code, and advancing the mark after each run.
bool TfrmEnvioWhatsapp::enviaGravadas()
{
    QSettings ini(m_folder + settingsFile(), QSettings::IniFormat);
    const QString saida = m_folder + outboxFile();
    try {
        // false asks only for an existing connection; when it is not open, the first line of
        // bd.ini is passed to openDatabase.
        QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
        if (!db.isOpen()) {
            const QStringList linhas = bdini::load(m_folder + QLatin1String(bdini::kFileName));
            db = store::openDatabase(linhas.value(0).trimmed(), m_conexao);
        }
        // A fresh snapshot of the database for every look.
        store::Transacao tx(db);
        if (!ini.contains(kUltimoCodigo)) {
            // The first start ever: the runs stored before it are history.
            // A pair under way is stored after that moment and is not lost,
            // even when the database answers only later.
            ini.setValue(kUltimoCodigo, envio::ultimoCodigoAntes(db, m_inicio));
            ini.sync();
        }
        // Codes already in the outbox are skipped, which covers a run whose entry was written but
        // whose mark was not saved before the sender stopped.
        const QSet<int> enviadas = envio::codigosNaSaida(saida);
        const QDateTime now = QDateTime::currentDateTime();
        // Oldest first, so the mark saved after each run never passes a run that was not dealt
        // with.
        for (const envio::CorridaGravada &c : envio::depoisDe(db, ini.value(kUltimoCodigo).toInt())) {
            if (!enviadas.contains(c.codigo)) {
                envio::CorridaGravada outra;
                const bool temOutra = envio::parceiro(db, c, &outra);
                // The stored run and its partner give the values; the live snapshot only lends the
                // places when it names the same cars.
                const RaceSnapshot race = envio::snapshot(c, temOutra ? &outra : nullptr, m_board.snapshot());
                const int lane = c.pista();
                const QString text = driver_message::compose(race, lane);
                // A run without a phone is warned about and still counts as dealt with: the mark
                // below moves past it.
                if (race.lanes[lane].celular.isEmpty()) {
                    avisa(QStringLiteral("Pista %1: %2 não tem celular cadastrado; mensagem não enviada.")
                              .arg(lane == 0 ? QStringLiteral("A") : QStringLiteral("B"), c.piloto));
                } else {
                    const QString entry = driver_message::outboxEntry(now, race.lanes[lane], lane, text, c.codigo);
                    if (!driver_message::appendToOutbox(saida, entry)) {
                        // Kept for the next try: nothing after it is marked done.
                        avisa(QStringLiteral("Não foi possível gravar em %1: a mensagem de %2 fica para a "
                                             "próxima tentativa.")
                                  .arg(saida, c.piloto));
                        // Returns before the mark moves, so this run and all later ones are tried
                        // again next time.
                        return false;
                    }
                    avisa(entry);
                }
            }
            // The mark moves per run and is synced at once, so a stop mid-loop resumes after the
            // last run handled.
            ini.setValue(kUltimoCodigo, c.codigo);
            ini.sync();
        }
        tx.commit();
    } catch (const VelardaError &e) {
        avisa(QStringLiteral("Sem acesso ao banco de dados da cronometragem: %1\nAs mensagens das largadas "
                             "gravadas serão geradas quando ele responder.")
                  .arg(e.message()));
        // Closing the connection makes the next call open it again from bd.ini.
        store::closeDatabase(m_conexao);
        return false;
    }
    return true;
}

// Without a database, or for a training run (bateria "T" on either lane), messages come from the
// hub snapshot; otherwise the stored runs are read.
void TfrmEnvioWhatsapp::runSaved()
{
    const RaceSnapshot &race = m_board.snapshot();
    // Training runs are kept apart from the results; the hub is their source.
    const bool treino = race.lanes[0].bateria == QLatin1String("T") || race.lanes[1].bateria == QLatin1String("T");
    if (m_comBanco && !treino) {
        enviaGravadas();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int lane = 0; lane < 2; ++lane) {
        const QString text = driver_message::compose(race, lane);
        // Empty text means the lane had no car.
        if (text.isEmpty())
            continue;
        const LaneRun &run = race.lanes[lane];
        if (run.celular.isEmpty()) {
            avisa(QStringLiteral("Pista %1: %2 não tem celular cadastrado; mensagem não enviada.")
                      .arg(lane == 0 ? QStringLiteral("A") : QStringLiteral("B"), run.piloto));
            continue;
        }
        // No run code is passed here, so the header carries none.
        const QString entry = driver_message::outboxEntry(now, run, lane, text);
        if (!driver_message::appendToOutbox(m_folder + outboxFile(), entry))
            memMensagens->appendPlainText(QStringLiteral("Não foi possível gravar em ") + m_folder +
                                          outboxFile());
        memMensagens->appendPlainText(entry);
    }
}

void TfrmEnvioWhatsapp::closeEvent(QCloseEvent *event)
{
    m_tmrReconecta.stop();
    // Only a connected socket gets the leaving marker; up to one second is allowed for it to go
    // out before the disconnect.
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(kDesconectou);
        m_socket->flush();
        m_socket->waitForBytesWritten(1000);
        m_socket->disconnectFromHost();
    }
    event->accept();
}
