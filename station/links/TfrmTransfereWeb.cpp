/*
 * Builds the dialog that sends championship, category, vehicle, result and event records to the
 * results site through the embedded web::WebTransfer, reading them from the TDM queries. Each
 * transfer button passes a reader to transfere, which confirms the site address, reads the records
 * and the control value, then starts the transfer. The transfer's signals drive the status line,
 * answer box, gauge, online light and hidden log, and finished enables the buttons again. Address,
 * time limit and the automatic flag are saved through web::loadConfig and web::saveConfig as they
 * change. While the dialog exists the automatic publisher is paused.
 */
#include "TfrmTransfereWeb.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "TDM.h"
#include "WebAutoPublisher.h"
#include "WebPost.h"
#include "WebRecords.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace web {
StatusLight::StatusLight(QWidget *parent) : QWidget(parent) { setFixedSize(22, 22); }

// update() only schedules a repaint, so several colour changes in a row paint once.
void StatusLight::setColor(const QColor &c)
{
    m_color = c;
    update();
}

void StatusLight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(m_color);
    // The ellipse is inset one pixel on each side so the black outline is not clipped at the
    // widget's edge.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}
}  // namespace web

namespace {
// Value labels carry an object name so they can be looked up with findChild, and their text can be
// selected and copied.
QLabel *valor(const QString &name)
{
    auto *l = new QLabel;
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton *botao(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

// m_transfer is built on the TDM::kConnection name; WA_DeleteOnClose is off, so closing only hides
// the dialog and its owner decides when it is destroyed.
TfrmTransfereWeb::TfrmTransfereWeb(TDM *dm, web::WebAutoPublisher *automatico, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_auto(automatico), m_transfer(QLatin1String(TDM::kConnection), this)
{
    setObjectName(QStringLiteral("frmTransfereWeb"));
    setWindowTitle(QStringLiteral("Transfere Dados para WEB"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *empresa = new QGroupBox(QStringLiteral(" Dados da Empresa de Zezavazazevod "));
    auto *ge = new QGridLayout(empresa);
    lblOrganizador = new QLabel(QStringLiteral("Organizador:"));
    lblOrganizador->setObjectName(QStringLiteral("lblOrganizador"));
    dbOrganizador = valor(QStringLiteral("dbOrganizador"));
    dbControleWeb = valor(QStringLiteral("dbControleWeb"));
    Shape1 = new web::StatusLight;
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setToolTip(QStringLiteral("ONLINE"));
    Shape1->setColor(QColor(Qt::lightGray));
    ge->addWidget(lblOrganizador, 0, 0);
    ge->addWidget(dbOrganizador, 0, 1);
    ge->addWidget(Shape1, 0, 2, 2, 1);
    ge->addWidget(new QLabel(QStringLiteral("Controle WEB:")), 1, 0);
    ge->addWidget(dbControleWeb, 1, 1);

    auto *camp = new QGroupBox(QStringLiteral(" Campeonato "));
    auto *gc = new QGridLayout(camp);
    dbCampeonato = valor(QStringLiteral("dbCampeonato"));
    dbJeep = valor(QStringLiteral("dbJeep"));
    Button1 = botao("Button1", QStringLiteral("Transferir Campeonato"));
    Button2 = botao("Button2", QStringLiteral("Transferir Categorias"));
    gc->addWidget(new QLabel(QStringLiteral("Campeonato:")), 0, 0);
    gc->addWidget(dbCampeonato, 0, 1, 1, 2);
    gc->addWidget(new QLabel(QStringLiteral("Jeep-Cross:")), 1, 0);
    gc->addWidget(dbJeep, 1, 1, 1, 2);
    gc->addWidget(Button1, 2, 1);
    gc->addWidget(Button2, 2, 2);

    auto *ev = new QGroupBox(QStringLiteral(" Evento  "));
    auto *gv = new QGridLayout(ev);
    dbEvento = valor(QStringLiteral("dbEvento"));
    dbData = valor(QStringLiteral("dbData"));
    Button3 = botao("Button3", QStringLiteral("Transferir Pilotos"));
    Button4 = botao("Button4", QStringLiteral("Transferir Resultados"));
    Button5 = botao("Button5", QStringLiteral("Transferir Evento"));
    gv->addWidget(new QLabel(QStringLiteral("Evento:")), 0, 0);
    gv->addWidget(dbEvento, 0, 1, 1, 3);
    gv->addWidget(new QLabel(QStringLiteral("Data:")), 1, 0);
    gv->addWidget(dbData, 1, 1, 1, 3);
    gv->addWidget(Button3, 2, 1);
    gv->addWidget(Button4, 2, 2);
    gv->addWidget(Button5, 2, 3);

    // The site's address is the office's own: nothing is built in.
    auto *site = new QGroupBox(QStringLiteral(" Site de Resultados "));
    auto *gs = new QGridLayout(site);
    edtEndereco = new QLineEdit;
    edtEndereco->setObjectName(QStringLiteral("edtEndereco"));
    edtEndereco->setPlaceholderText(QStringLiteral("http://resultados.exemplo.com.br"));
    edtTempoLimite = new QSpinBox;
    edtTempoLimite->setObjectName(QStringLiteral("edtTempoLimite"));
    // The time limit is kept in seconds from 1 to 600; transfere multiplies it by 1000, so 30
    // becomes 30000 ms.
    edtTempoLimite->setRange(1, 600);
    edtTempoLimite->setSuffix(QStringLiteral(" s"));
    cbAutomatico = new QCheckBox(QStringLiteral("Publicar automaticamente"));
    cbAutomatico->setObjectName(QStringLiteral("cbAutomatico"));
    lblPendentes = valor(QStringLiteral("lblPendentes"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    gs->addWidget(new QLabel(QStringLiteral("Endereço do site:")), 0, 0);
    gs->addWidget(edtEndereco, 0, 1, 1, 3);
    gs->addWidget(new QLabel(QStringLiteral("Tempo limite:")), 1, 0);
    gs->addWidget(edtTempoLimite, 1, 1);
    gs->addWidget(cbAutomatico, 1, 2);
    gs->addWidget(btnCancelar, 1, 3);
    gs->addWidget(lblPendentes, 2, 0, 1, 4);

    reResp = new QTextEdit;
    reResp->setObjectName(QStringLiteral("reResp"));
    reResp->setReadOnly(true);
    reResp->setAcceptRichText(false);
    reResp->setPlainText(QStringLiteral("Retorno do Site"));
    Gauge1 = new QProgressBar;
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 0);
    Gauge1->setMaximum(100);
    Gauge1->setValue(0);
    Panel1 = new QLabel(QStringLiteral("Status"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The hidden log keeps only its last 1000 lines; older ones are discarded as new log lines
    // arrive.
    Memo1->setMaximumBlockCount(1000);
    Memo1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(empresa);
    layout->addWidget(camp);
    layout->addWidget(ev);
    layout->addWidget(site);
    layout->addWidget(reResp, 1);
    layout->addWidget(Gauge1);
    layout->addWidget(Panel1);
    layout->addWidget(Memo1);
    resize(620, 560);

    // Without a TDM every data label stays empty. The organizer query is read only when it is open
    // and has rows, and it is moved to its first row first.
    if (m_dm) {
        NamedQuery *org = m_dm->qryOrganizador;
        if (org->isOpen() && !org->isEmpty()) {
            org->first();
            dbOrganizador->setText(org->text(QStringLiteral("ORGANIZADOR")));
            dbControleWeb->setText(org->text(QStringLiteral("CONTROLEWEB")));
        }
        dbCampeonato->setText(m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO")));
        dbJeep->setText(m_dm->qryCampeonato->text(QStringLiteral("JEEP")));
        dbEvento->setText(m_dm->qryEvento->text(QStringLiteral("EVENTO")));
        const QDate data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
        // A null or unparseable date shows as an empty label instead of an invalid date's text.
        dbData->setText(data.isValid() ? fmt::dateForm(data) : QString());
    }

    const web::WebConfig config = web::loadConfig();
    m_endereco = config.endereco;
    edtEndereco->setText(config.endereco);
    edtTempoLimite->setValue(config.tempoLimiteSeg);
    // With a publisher present the box shows its live state; without one, the saved setting.
    cbAutomatico->setChecked(m_auto ? m_auto->isEnabled() : config.automatico);

    connect(Button1, &QPushButton::clicked, this, &TfrmTransfereWeb::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmTransfereWeb::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmTransfereWeb::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmTransfereWeb::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmTransfereWeb::Button5Click);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmTransfereWeb::btnCancelarClick);
    connect(edtEndereco, &QLineEdit::editingFinished, this, &TfrmTransfereWeb::edtEnderecoExit);
    // Each step of the spin box saves the configuration at once, not only when the field loses
    // focus.
    connect(edtTempoLimite, &QSpinBox::valueChanged, this, &TfrmTransfereWeb::edtTempoLimiteChange);
    connect(cbAutomatico, &QCheckBox::clicked, this, &TfrmTransfereWeb::cbAutomaticoClick);

    connect(&m_transfer, &web::WebTransfer::status, Panel1, &QLabel::setText);
    connect(&m_transfer, &web::WebTransfer::answer, reResp, &QTextEdit::setPlainText);
    connect(&m_transfer, &web::WebTransfer::progress, this, [this](int v, int max) {
        // The maximum is set before the value so the new value is not rejected against the
        // previous range.
        Gauge1->setMaximum(max);
        Gauge1->setValue(v);
    });
    connect(&m_transfer, &web::WebTransfer::online, this,
            [this](bool up) { Shape1->setColor(up ? QColor(Qt::green) : QColor(Qt::red)); });
    connect(&m_transfer, &web::WebTransfer::checkDuration, lblOrganizador, &QLabel::setText);
    connect(&m_transfer, &web::WebTransfer::logCleared, Memo1, &QPlainTextEdit::clear);
    connect(&m_transfer, &web::WebTransfer::logLine, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&m_transfer, &web::WebTransfer::marked, this, [this](const web::WebRecord &) {
        if (m_auto)
            mostraPendentes(qMax(0, m_auto->pending() - 1));
    });
    connect(&m_transfer, &web::WebTransfer::finished, this, [this](const web::TransferSummary &s) {
        // Buttons come back before any message or dialog, so the operator can act as soon as the
        // summary appears.
        running(false);
        if (s.cancelado)
            Panel1->setText(QStringLiteral("Transferência cancelada."));
        // What was left behind is said at the end, not lost among the record
        // messages: the count on the status line, each reason in the answer box.
        const QString fim = web::resumo(s);
        if (!fim.isEmpty()) {
            // Only the first line of the summary fits the status line, and it replaces the cancel
            // message when both apply.
            Panel1->setText(fim.section(QLatin1Char('\n'), 0, 0));
            reResp->setPlainText(fim);
        }
        if (s.falhasMarca > 0)
            dlg::error(this, QStringLiteral("O site aceitou %1 registro(s) que não puderam ser marcados como enviados "
                                            "no banco de dados:\n%2\nEles serão enviados de novo na próxima "
                                            "transferência.")
                                 .arg(s.falhasMarca)
                                 .arg(s.erroMarca));
    });
    if (m_auto) {
        connect(m_auto, &web::WebAutoPublisher::pendingChanged, this, &TfrmTransfereWeb::mostraPendentes);
        // The automatic publisher is paused for the dialog's whole life and resumed by the
        // destructor.
        m_auto->setPaused(true);
        mostraPendentes(m_auto->pending());
    } else {
        lblPendentes->clear();
    }
    // The initial state enables the five transfer buttons and disables Cancel.
    running(false);
}

TfrmTransfereWeb::~TfrmTransfereWeb()
{
    if (m_auto)
        m_auto->setPaused(false);
}

void TfrmTransfereWeb::done(int r)
{
    // Any closing path, OK, Cancel or the window's close, cancels a transfer still running before
    // the dialog goes away.
    m_transfer.cancel();
    QDialog::done(r);
}

void TfrmTransfereWeb::mostraPendentes(int n)
{
    lblPendentes->setText(QStringLiteral("Aguardando publicação: %1 registro(s)").arg(n));
}

void TfrmTransfereWeb::running(bool on)
{
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5})
        b->setEnabled(!on);
    btnCancelar->setEnabled(on);
}

void TfrmTransfereWeb::transfere(const std::function<QList<web::WebRecord>()> &read)
{
    // A click while a transfer runs is ignored rather than queued.
    if (m_transfer.running())
        return;
    // The address is committed first, so a value typed without leaving the field is checked and
    // saved; a rejected value is replaced by the last good one.
    edtEnderecoExit();
    if (m_endereco.isEmpty()) {
        dlg::warn(this, QStringLiteral("Informe o endereço do site de resultados (por exemplo "
                                       "http://resultados.exemplo.com.br) antes de transferir."));
        edtEndereco->setFocus();
        return;
    }
    QList<web::WebRecord> records;
    QString controle;
    // Reading the records and the control value happens before the buttons are disabled, so a
    // VelardaError leaves the dialog as it was, with only an error message.
    try {
        const QSqlDatabase db = m_dm->database();
        records = read();
        controle = web::controleWeb(db);
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler os dados a transferir: %1").arg(e.message()));
        return;
    }
    running(true);
    m_transfer.start(m_endereco, edtTempoLimite->value() * 1000, records, controle, web::TransferOptions());
}

void TfrmTransfereWeb::Button1Click()
{
    transfere([this] { return web::campeonato(m_dm->database(), m_dm->codCampeonato()); });
}

void TfrmTransfereWeb::Button2Click()
{
    transfere([this] { return web::categorias(m_dm->database(), m_dm->codCampeonato()); });
}

void TfrmTransfereWeb::Button3Click()
{
    transfere([this] { return web::veiculos(m_dm->database(), m_dm->codCampeonato()); });
}

void TfrmTransfereWeb::Button4Click()
{
    // The list goes with the runs that decide it (to our own site only).
    transfere([this] {
        const QSqlDatabase db = m_dm->database();
        const int evento = m_dm->codEvento(), camp = m_dm->codCampeonato();
        // The four lists are joined in this order into one transfer.
        return web::resultados(db, evento, camp) + web::areaRodada(db, evento, camp) + web::decisoes(db, evento, camp)
               + web::filaPista(db, evento, camp);
    });
}

void TfrmTransfereWeb::Button5Click()
{
    transfere([this] { return web::evento(m_dm->database(), m_dm->codEvento()); });
}

// Cancel leaves the button states to the transfer's finished signal.
void TfrmTransfereWeb::btnCancelarClick() { m_transfer.cancel(); }

void TfrmTransfereWeb::edtEnderecoExit()
{
    const QString typed = edtEndereco->text().trimmed();
    // Leaving an empty field when no address was ever stored is not an error and saves nothing.
    if (typed.isEmpty() && m_endereco.isEmpty())
        return;
    QString erro;
    // An empty result means the text was rejected, with the reason in erro.
    const QString endereco = web::normalizaEndereco(typed, &erro);
    if (endereco.isEmpty()) {
        // The address that worked stays until a good one is typed.
        edtEndereco->setText(m_endereco);
        dlg::warn(this, erro);
        return;
    }
    // Retyping the stored address in another form only rewrites the field in normal form; nothing
    // is saved.
    if (endereco == m_endereco) {
        edtEndereco->setText(endereco);
        return;
    }
    m_endereco = endereco;
    edtEndereco->setText(endereco);
    // The stored configuration is reloaded and only the address changed, so the other saved
    // settings are kept.
    web::WebConfig c = web::loadConfig();
    c.endereco = endereco;
    web::saveConfig(c);
}

void TfrmTransfereWeb::edtTempoLimiteChange()
{
    web::WebConfig c = web::loadConfig();
    c.tempoLimiteSeg = edtTempoLimite->value();
    web::saveConfig(c);
}

void TfrmTransfereWeb::cbAutomaticoClick()
{
    web::WebConfig c = web::loadConfig();
    c.automatico = cbAutomatico->isChecked();
    web::saveConfig(c);
    // Besides being saved, the choice is applied to the publisher at once, which stays paused
    // until the dialog is destroyed.
    if (m_auto)
        m_auto->setEnabled(c.automatico);
}
