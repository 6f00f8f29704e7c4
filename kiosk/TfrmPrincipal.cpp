/*
 * Runs the kiosk's main screen. It finds the main station through discovery and opens its database
 * in the data module. A driver then types a vehicle number on a keypad to narrow the list and
 * opens the results window for the chosen vehicle. Discovery runs once in the foreground, or
 * repeatedly on a worker thread with a single-shot timer between tries; each result reconnects,
 * follows the station's event or, with no answer, keeps the current database. An event filter
 * takes key presses and releases on the number box, and every error goes to a status bar that the
 * results window mirrors while it is open.
 */
#include "TfrmPrincipal.h"

#include "DiscoveryClient.h"
#include "ErrorHook.h"
#include "KioskLook.h"
#include "KioskTDM.h"
#include "TfrmResultados.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace kiosk {

// Blocks for up to the configured wait; it is called on the GUI thread and on the worker in
// procura, so it uses only its own client and a copy of the options.
discovery::Result descobre(const OpcoesInicio &opcoes)
{
    discovery::DiscoveryClient client;
    client.setTarget(opcoes.alvoDescoberta, opcoes.portaDescoberta);
    client.setWaitMs(opcoes.esperaMs);
    return client.ask();
}

QString dataCompilacao()
{
    // __DATE__ pads a one-digit day with a space; simplified() collapses it so "MMM d yyyy"
    // matches, and the C locale reads the English month. An unparsable value is shown raw.
    const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromLatin1(__DATE__);
}

TfrmPrincipal::TfrmPrincipal(TDM *dm, SaidaTicket *saida, const OpcoesInicio &opcoes, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_saida(saida)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("KIV - Zodi Radoradavaz - Tickects"));
    setWindowFlag(Qt::FramelessWindowHint);

    // 1. every error that no handler catches ends up in the status bar
    errorhook::install([this](const QString &message) { mostraStatus(message); });

    pnlFundo = new PainelFigura(Figura::Fundo, this);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    setCentralWidget(pnlFundo);
    // Filtered for resize, so the panels are placed again once the window has been shown.
    pnlFundo->installEventFilter(this);

    pnlCabecalho = cabecalhoComEvento(pnlFundo, &lblEvento);
    pnlBusca = painelCentral(pnlFundo, QStringLiteral("pnlBusca"));
    lblInforme = new QLabel(QStringLiteral("INFORME O NUMERO DO VEICULO: "), pnlBusca);
    lblInforme->setObjectName(QStringLiteral("lblInforme"));
    lblInforme->setFont(fonte(38, true));
    lblInforme->setStyleSheet(QStringLiteral("color: #ffffff;"));
    edtNumero = new QLineEdit(pnlBusca);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // Limited to the PLACA width; edtNumeroKeyDown also refuses the extra key with a message.
    edtNumero->setMaxLength(TDM::kMaxNumero);
    edtNumero->setFont(fonte(64, true));
    edtNumero->setAlignment(Qt::AlignCenter);
    edtNumero->setMinimumWidth(300);
    edtNumero->setStyleSheet(QStringLiteral(
        "QLineEdit { color: #e00000; background: #ffffff; border: 5px solid #ff2a00; border-radius: 10px; }"));
    edtNumero->installEventFilter(this);

    gridPiloto = new QTableView(pnlBusca);
    gridPiloto->setObjectName(QStringLiteral("gridPiloto"));
    // Columns are field, heading and width over the data module's vehicle query; CIDADE gets width
    // 0.
    m_modelo = new GradeModel(dm->qryPiloto,
                              {{QStringLiteral("PLACA"), QStringLiteral("NUM"), 150},
                               {QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 470},
                               {QStringLiteral("VEICULO"), QStringLiteral("VEICULO"), 330},
                               {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 0}},
                              50, this);
    m_modelo->prepara(gridPiloto);

    btnMais = botaoTecla(QStringLiteral("+"), QStringLiteral("btnMais"), pnlBusca);
    btnMenos = botaoTecla(QStringLiteral("-"), QStringLiteral("btnMenos"), pnlBusca);
    btnMais->setFixedSize(104, 104);
    btnMenos->setFixedSize(104, 104);

    lblInstrucao = linhaInstrucao(QString::fromUtf8(kInstrucaoPrincipal), 28, pnlBusca);

    auto *grid = new QGridLayout(pnlBusca);
    grid->setContentsMargins(20, 14, 20, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    auto *linhaNumero = new QHBoxLayout;
    linhaNumero->addStretch();
    linhaNumero->addWidget(lblInforme);
    linhaNumero->addWidget(edtNumero);
    linhaNumero->addStretch();
    grid->addLayout(linhaNumero, 0, 0, 1, 2);
    grid->addWidget(gridPiloto, 1, 0, 2, 1);
    grid->addWidget(btnMais, 1, 1, Qt::AlignTop);
    grid->addWidget(btnMenos, 2, 1, Qt::AlignBottom);
    grid->addWidget(lblInstrucao, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    pnlRodape = new PainelFigura(Figura::Rodape, pnlFundo);
    pnlRodape->setObjectName(QStringLiteral("pnlRodape"));

    lblVersao = new QLabel(QStringLiteral("Versão ") + dataCompilacao(), pnlFundo);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblVersao->setStyleSheet(QStringLiteral("color: #8a8f98; background: transparent;"));
    lblVersao->setFont(fonte(12));
    lblVersao->move(6, 2);
    lblVersao->adjustSize();

    // Staff only: the corner button sits almost wholly off the screen.
    btnFechar = new QPushButton(pnlFundo);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setFocusPolicy(Qt::NoFocus);
    btnFechar->setGeometry(-14, -14, 20, 20);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmPrincipal::btnFecharClick);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setStyleSheet(QStringLiteral("QStatusBar { background: #000000; }"));
    pnlStatus = new QLabel(status);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFont(fonte(24, true));
    pnlStatus->setStyleSheet(QStringLiteral("color: #ffd000; padding: 4px 10px;"));
    // A long reason wraps onto more lines, read in full by the driver at the
    // kiosk; it never widens the window and pushes the number box off the screen.
    pnlStatus->setWordWrap(true);
    // An Ignored width keeps the label from asking for more width; height-for-width lets a wrapped
    // reason grow the bar downward.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    pnlStatus->setSizePolicy(policy);
    status->addWidget(pnlStatus, 1);
    setStatusBar(status);

    // 2. and 3. find the station's database and open it. The listening
    // runs behind the window, which a driver sees at once; the number box
    // waits for the database. Without a main station the kiosk says so and
    // keeps looking: a kiosk started before the main computer joins it when
    // it answers, and none ever serves a file of its own by chance.
    m_opcoes = opcoes;
    m_proxima = new QTimer(this);
    m_proxima->setSingleShot(true);
    connect(m_proxima, &QTimer::timeout, this, &TfrmPrincipal::procura);
    // Alone, the kiosk opens the discovery's database file directly and never searches; without
    // aoFundo it waits here for one discovery before the window shows.
    if (opcoes.sozinho) {
        conecta(discovery::kDatabaseFile);
        return;
    }
    if (!opcoes.aoFundo) {
        aoDescobrir(descobre(opcoes));
        return;
    }
    mostraStatus(QStringLiteral("Procurando a estação…"));
    edtNumero->setEnabled(false);
    procura();
}

void TfrmPrincipal::procura()
{
    // A discovery already running is left to finish; its result arrives through aoDescobrir.
    if (m_descoberta)
        return;
    // Shared so the result outlives whichever of the thread body and the finished handler ends
    // last; the thread gets a copy of the options, never the window's.
    auto achado = std::make_shared<discovery::Result>();
    m_descoberta = QThread::create([o = m_opcoes, achado] { *achado = descobre(o); });
    connect(m_descoberta, &QThread::finished, m_descoberta, &QObject::deleteLater);
    // finished is emitted on the worker; with this as the context object the handler runs on the
    // window's thread, where widgets may be touched.
    connect(m_descoberta, &QThread::finished, this, [this, achado] { aoDescobrir(*achado); });
    m_descoberta->start();
}

void TfrmPrincipal::aoDescobrir(const discovery::Result &achado)
{
    // No answer: a connected kiosk keeps its database and checks again after acompanhaMs; an
    // unconnected one shows the waiting message and retries after repeteMs.
    if (!achado.found()) {
        if (!m_dm->conectado())
            aguarda(QString());
        // A main station that stopped answering may be restarting: the
        // kiosk stays on its database meanwhile.
        m_proxima->start(m_dm->conectado() ? m_opcoes.acompanhaMs : m_opcoes.repeteMs);
        return;
    }
    const QString linha = discovery::databaseLine(achado);
    try {
        // Reconnects when not yet connected or when the station now names another database; the
        // main event is set first so conectar opens it.
        const bool novo = !m_dm->conectado() || linha != m_dm->linhaBanco();
        if (novo)
            m_dm->setEventoPrincipal(achado.evento);
        if (novo) {
            conecta(linha);
        } else if (m_dm->setEventoPrincipal(achado.evento)) {
            atualizaEvento();
        }
    } catch (const VelardaError &e) {
        mostraErro(e.message());
    }
    // Rescheduled after success and failure alike, so the search never stops.
    m_proxima->start(m_dm->conectado() ? m_opcoes.acompanhaMs : m_opcoes.repeteMs);
}

void TfrmPrincipal::aguarda(const QString &porque, const QString &onde)
{
    // The public screen says it plainly; the technical reason goes to the
    // program's output for whoever looks after the kiosk.
    if (!porque.isEmpty())
        qWarning("%s", qPrintable(porque));
    // onde is the host part of the database line, when conecta could find one.
    mostraStatus(onde.isEmpty() ? kAguardando
                                : QStringLiteral("Aguardando a estação principal (%1)…").arg(onde));
    edtNumero->setEnabled(false);
}

void TfrmPrincipal::conecta(const QString &linha)
{
    try {
        m_dm->conectar(linha);
    } catch (const VelardaError &e) {
        if (m_opcoes.sozinho) {
            mostraErro(e.message());
        } else {
            // The host is the text before the first colon when it is at least two characters:
            // "station:/data/db.fdb" gives "station". A colon at position 0 or 1, such as in a
            // drive letter "C:", gives none.
            const int dois = linha.indexOf(QLatin1Char(':'));
            // Returns with the box disabled; the timer in aoDescobrir tries again.
            aguarda(e.message(), dois > 1 ? linha.left(dois) : QString());
            return;
        }
    }
    // Also reached after a failed open in alone mode; the header is still refreshed, but the
    // status keeps the error.
    if (m_dm->conectado()) {
        mostraStatus(QString());
        edtNumero->setEnabled(true);
        edtNumero->setFocus();
    }
    atualizaEvento();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // A window closed within the listening time waits for its end (at most
    // the wait), so no thread outlives it.
    if (m_descoberta)
        m_descoberta->wait();
    // The hook captured this window; clearing it keeps later errors from reaching a destroyed
    // status bar.
    errorhook::install(nullptr);
}

void TfrmPrincipal::atualizaEvento()
{
    lblEvento->setText(m_dm->qryEvento->text(QStringLiteral("EVENTO")));
    // Only a connected database with no event row gets this message; an unconnected one keeps its
    // waiting text.
    if (m_dm->conectado() && m_dm->qryEvento->isEmpty())
        mostraStatus(QStringLiteral("Nenhum evento cadastrado no banco de dados."));
}

void TfrmPrincipal::mostraErro(const QString &text)
{
    // Drivers at the kiosk read the Portuguese first line; the database
    // client's own words (often English) go to the program's output.
    const int quebra = text.indexOf(QLatin1Char('\n'));
    if (quebra >= 0)
        qWarning("%s", qPrintable(text));
    mostraStatus(quebra >= 0 ? text.left(quebra) : text);
}

void TfrmPrincipal::mostraStatus(const QString &text)
{
    // one line: the panel is read from a distance
    pnlStatus->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The open results window shows the same status text.
    if (m_resultados)
        m_resultados->mostraStatus(pnlStatus->text());
}

void TfrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfrmPrincipal::FormShow()
{
    edtNumero->clear();
    edtNumero->setFocus();
    posicionaPaineis(pnlFundo->size(), pnlCabecalho, pnlBusca, pnlRodape, 140);
    // Until this is set, eventFilter ignores resizes of the background panel.
    m_mostrada = true;
}

void TfrmPrincipal::btnFecharClick() { close(); }

bool TfrmPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlFundo && event->type() == QEvent::Resize && m_mostrada)
        posicionaPaineis(pnlFundo->size(), pnlCabecalho, pnlBusca, pnlRodape, 160);
    if (watched == edtNumero && event->type() == QEvent::KeyPress)
        return edtNumeroKeyDown(static_cast<QKeyEvent *>(event));
    if (watched == edtNumero && event->type() == QEvent::KeyRelease)
        return edtNumeroKeyUp(static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmPrincipal::edtNumeroKeyDown(QKeyEvent *e)
{
    switch (tecla(e)) {
    // Menos and Mais move the current vehicle one row and hold a button down as feedback until the
    // key's release.
    case Tecla::Menos:
        btnMais->setDown(true);
        m_dm->qryPiloto->prior();
        return true;
    case Tecla::Mais:
        btnMenos->setDown(true);
        m_dm->qryPiloto->next();
        return true;
    case Tecla::Barra:
    case Tecla::Asterisco:
        return true;  // act on release; never typed
    case Tecla::Enter:
        // Enter acts on press, once per press; auto-repeat does not open the results again.
        if (!e->isAutoRepeat())
            abrirResultados();
        return true;
    case Tecla::Esc:
        return true;
    case Tecla::Outra: break;
    }
    const QChar digito = digitoTeclado(e);
    const QString typed = digito.isNull() ? e->text() : QString(digito);
    // A printable key with no selection and a full box is refused with a message; m_recusada makes
    // its release skip the search.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !edtNumero->hasSelectedText()
        && edtNumero->text().size() >= TDM::kMaxNumero) {
        mostraStatus(QStringLiteral("O número do veículo tem no máximo %1 caracteres.").arg(TDM::kMaxNumero));
        m_recusada = true;
        return true;
    }
    // A key that digitoTeclado maps to a digit is inserted directly; any other key falls through
    // to the line edit.
    if (!digito.isNull()) {
        edtNumero->insert(digito);
        return true;
    }
    return false;
}

bool TfrmPrincipal::edtNumeroKeyUp(QKeyEvent *e)
{
    // Auto-repeated releases are swallowed, so a held key searches only once.
    if (e->isAutoRepeat())
        return true;
    switch (tecla(e)) {
    case Tecla::Menos:
        btnMais->setDown(false);
        return true;
    case Tecla::Mais:
        btnMenos->setDown(false);
        return true;
    case Tecla::Barra:
        // "/" empties the number and closes the vehicle list.
        m_dm->fechaPilotos();
        edtNumero->clear();
        return true;
    case Tecla::Asterisco:
        abrirResultados();
        buscar(edtNumero->text());
        return true;
    case Tecla::Enter:
    case Tecla::Esc:
        return true;
    case Tecla::Outra: break;
    }
    switch (e->key()) {
    // Modifier and lock keys change no text, so their release runs no search.
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_NumLock: case Qt::Key_CapsLock: case Qt::Key_unknown:
        return false;
    default: break;
    }
    if (m_recusada) {
        m_recusada = false;
        return true;
    }
    // The release comes after the line edit has applied the key, so the search uses the text as
    // typed.
    buscar(edtNumero->text());
    return false;
}

void TfrmPrincipal::buscar(const QString &texto)
{
    try {
        // A new number (its first digit) or a pause looks for a newer event;
        // the other digits of the same number are only the search.
        const bool olhaEvento = texto.size() <= 1 || !m_eventoVisto.isValid() || m_eventoVisto.hasExpired(2000);
        // Both steps share one retry: when the work fails, comReconexao reopens the connection and
        // runs both again.
        m_dm->comReconexao([&] {
            if (olhaEvento)
                m_dm->acompanhaEvento();
            m_dm->buscaPilotos(texto);
        });
        if (olhaEvento)
            m_eventoVisto.start();
    } catch (const VelardaError &e) {
        mostraErro(e.message());
        return;
    }
    atualizaEvento();
    if (!m_dm->qryPiloto->isEmpty()) {
        mostraStatus(QString());
        return;
    }
    bool soNumeros = true;
    // An empty text counts as only digits.
    for (const QChar c : texto)
        soNumeros = soNumeros && c.isDigit();
    mostraStatus(soNumeros ? QStringLiteral("Nenhum veículo com o número \"%1\".").arg(texto)
                           : QStringLiteral("Digite só o número do veículo: nenhum veículo com \"%1\".").arg(texto));
}

void TfrmPrincipal::abrirResultados()
{
    // The runs as they are now: the station may have saved one since the
    // list was built.
    try {
        m_dm->comReconexao([&] {
            // Runs are loaded only when a vehicle row is current; otherwise the check below
            // reports no record.
            if (m_dm->qryPiloto->isOpen() && !m_dm->qryPiloto->isEmpty())
                m_dm->abreResultados();
        });
    } catch (const VelardaError &e) {
        mostraErro(e.message());
        return;
    }
    if (!m_dm->qryPiloto->isOpen() || m_dm->qryPiloto->isEmpty() || m_dm->qryResultados->isEmpty()) {
        avisoNenhumRegistro();
        return;
    }
    TfrmResultados frm(m_dm, m_saida, this);
    // The results window can clear the search through this callback.
    frm.limparBusca = [this] { limparBusca(); };
    // Set for the modal run so mostraStatus mirrors into it; cleared once executar returns and
    // before frm is destroyed.
    m_resultados = &frm;
    frm.executar();
    m_resultados = nullptr;
    edtNumero->setFocus();
}

void TfrmPrincipal::limparBusca()
{
    edtNumero->clear();
    m_dm->fechaPilotos();
}

void TfrmPrincipal::avisoNenhumRegistro()
{
    lblInstrucao->setText(QString::fromUtf8(kNenhumRegistro));
    pintaInstrucao(lblInstrucao, true);
    lblInstrucao->repaint();
    // The notice stays for two seconds, then the normal instruction and colour come back.
    pausa(2000);
    lblInstrucao->setText(QString::fromUtf8(kInstrucaoPrincipal));
    pintaInstrucao(lblInstrucao, false);
}

}  // namespace kiosk
