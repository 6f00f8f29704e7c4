/*
 * Shows the chosen car's runs as a table and prints or previews the current run's ticket. The
 * constructor takes the event name and the car's plate, driver and vehicle from the current rows
 * of the queries, so it is built only after the car is chosen. The grid has keyboard focus, and an
 * event filter on it handles every keypad key. Another filter on the background panel lays out the
 * panels again on each resize. The main window opens it with executar() and sets limparBusca
 * first, which runs after a ticket is printed or previewed.
 */
#include "TfrmResultados.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "KioskLook.h"
#include "KioskTDM.h"
#include "SaidaTicket.h"
#include "TfrmAguarde.h"
#include "TfrmImpressao.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kiosk {

TfrmResultados::TfrmResultados(TDM *dm, SaidaTicket *saida, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm), m_saida(saida)
{
    setObjectName(QStringLiteral("frmResultados"));
    setWindowTitle(QStringLiteral("Resultados"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlFundo = new PainelFigura(Figura::Fundo, this);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    outer->addWidget(pnlFundo);
    // Its resizes reach eventFilter, which places the header, centre and footer panels again.
    pnlFundo->installEventFilter(this);

    pnlCabecalho = cabecalhoComEvento(pnlFundo, &lblEvento);
    lblEvento->setText(dm->qryEvento->text(QStringLiteral("EVENTO")));
    pnlResultados = painelCentral(pnlFundo, QStringLiteral("pnlResultados"));

    const NamedQuery *v = dm->qryPiloto;
    lblPlaca = new QLabel(QLatin1Char('#') + v->text(QStringLiteral("PLACA")), pnlResultados);
    lblPlaca->setObjectName(QStringLiteral("lblPlaca"));
    lblPlaca->setFont(fonte(64, true));
    lblPlaca->setStyleSheet(QStringLiteral("color: #000000; background: #ffd000; border-radius: 10px; padding: 0 16px;"));
    lblPiloto = new QLabel(v->text(QStringLiteral("PILOTO")), pnlResultados);
    lblPiloto->setObjectName(QStringLiteral("lblPiloto"));
    lblPiloto->setFont(fonte(44, true));
    lblPiloto->setStyleSheet(QStringLiteral("color: #ffffff;"));
    lblVeiculo = new QLabel(v->text(QStringLiteral("VEICULO")), pnlResultados);
    lblVeiculo->setObjectName(QStringLiteral("lblVeiculo"));
    lblVeiculo->setFont(fonte(36, true));
    lblVeiculo->setStyleSheet(QStringLiteral("color: #ffd000;"));

    gridResultados = new QTableView(pnlResultados);
    gridResultados->setObjectName(QStringLiteral("gridResultados"));
    // Each column is given as field, title and designed width; the last width is 0 because
    // ajustaColunas sizes every column except the total.
    m_modelo = new GradeModel(dm->qryResultados,
                              {{QStringLiteral("DATA"), QStringLiteral("DATA"), 150},
                               {QStringLiteral("HORA"), QStringLiteral("HORA"), 100},
                               {QStringLiteral("BATERIA"), QStringLiteral("B"), 44},
                               {QStringLiteral("LADO_PISTA"), QStringLiteral("L"), 44},
                               {QStringLiteral("SIGLA"), QStringLiteral("CAT"), 90},
                               {QStringLiteral("STATUS"), QStringLiteral("STATUS"), 150},
                               {QStringLiteral("REACAO"), QStringLiteral("REACAO"), 128},
                               {QStringLiteral("TPES"), QStringLiteral("60PES"), 128},
                               {QStringLiteral("TPISTA"), QStringLiteral("T.PISTA"), 140},
                               {QStringLiteral("TFINAL"), QStringLiteral("T.FINAL"), 0}},
                              46, this);
    m_modelo->prepara(gridResultados);
    gridResultados->setFocusPolicy(Qt::StrongFocus);
    // Keys go to the grid, which has focus, so the filter on it sees every keypad key before the
    // table view can act on it.
    gridResultados->installEventFilter(this);

    btnMais = botaoTecla(QStringLiteral("+"), QStringLiteral("btnMais"), pnlResultados);
    btnMenos = botaoTecla(QStringLiteral("-"), QStringLiteral("btnMenos"), pnlResultados);
    btnMais->setFixedSize(104, 104);
    btnMenos->setFixedSize(104, 104);

    lblInstrucao = linhaInstrucao(QString::fromUtf8(kInstrucaoResultados), 26, pnlResultados);

    // The main window's status bar is hidden behind this window: a printing
    // failure is told here as well.
    lblStatus = new QLabel(pnlResultados);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(fonte(24, true));
    lblStatus->setWordWrap(true);
    lblStatus->setStyleSheet(QStringLiteral("color: #ffd000;"));
    lblStatus->hide();

    auto *grid = new QGridLayout(pnlResultados);
    grid->setContentsMargins(20, 14, 20, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    auto *cabeca = new QHBoxLayout;
    cabeca->addWidget(lblPlaca);
    cabeca->addSpacing(20);
    auto *nomes = new QVBoxLayout;
    nomes->addWidget(lblPiloto);
    nomes->addWidget(lblVeiculo);
    cabeca->addLayout(nomes, 1);
    grid->addLayout(cabeca, 0, 0, 1, 2);
    grid->addWidget(gridResultados, 1, 0, 2, 1);
    grid->addWidget(btnMais, 1, 1, Qt::AlignTop);
    grid->addWidget(btnMenos, 2, 1, Qt::AlignBottom);
    grid->addWidget(lblInstrucao, 3, 0, 1, 2);
    grid->addWidget(lblStatus, 4, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    // The footer is not in any layout; posicionaPaineis places it with the other panels.
    pnlRodape = new PainelFigura(Figura::Rodape, pnlFundo);
    pnlRodape->setObjectName(QStringLiteral("pnlRodape"));
}

int TfrmResultados::executar()
{
    // The dialog first takes the main window's rectangle, so it covers the same area even where
    // maximizing has no effect.
    if (parentWidget())
        setGeometry(parentWidget()->window()->geometry());
    setWindowState(Qt::WindowMaximized);
    gridResultados->setFocus();
    return dlg::exec(this);
}

void TfrmResultados::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    gridResultados->setFocus();
    // On the first show the offset passed is 140; later resizes, once m_mostrada is set, pass 160.
    posicionaPaineis(pnlFundo->size(), pnlCabecalho, pnlResultados, pnlRodape, 140);
    m_mostrada = true;
}

void TfrmResultados::mostraStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

// The designed widths add up to more than a small screen's window holds, and
// the total, the column the driver came for, is the last one. It always gets
// the room its widest text needs; the other columns share what is left in
// their designed proportions, never wider than designed.
void TfrmResultados::ajustaColunas()
{
    const int colunas = m_modelo->columnCount();
    const int disponivel = gridResultados->viewport()->width();
    if (colunas < 2 || disponivel <= 0)
        return;
    QFont negrito = gridResultados->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    // Worked example: a viewport 1000 wide and a total column of 150 leave 850. The nine designed
    // widths add up to 974, so escala = 850/974 ≈ 0.873 and DATA's 150 becomes int(130.9) = 130. A
    // viewport wider than total plus 974 keeps the designed widths, because escala stops at 1.0.
    const int folga = 2 * fm.averageCharWidth();
    const QString titulo = m_modelo->columns().at(colunas - 1).title;
    const int total = std::max(fm.horizontalAdvance(QStringLiteral("8888,888")),
                               QFontMetrics(gridResultados->horizontalHeader()->font()).horizontalAdvance(titulo)) +
                      folga;
    int projetado = 0;
    for (int c = 0; c < colunas - 1; ++c)
        projetado += m_modelo->columns().at(c).width;
    // The max calls keep this from going below zero when the total alone is wider than the
    // viewport, and keep the division safe when the designed widths add up to zero.
    const double escala = std::min(1.0, double(std::max(0, disponivel - total)) / std::max(1, projetado));
    for (int c = 0; c < colunas - 1; ++c)
        gridResultados->setColumnWidth(c, int(m_modelo->columns().at(c).width * escala));
}

bool TfrmResultados::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlFundo && event->type() == QEvent::Resize)
        posicionaPaineis(pnlFundo->size(), pnlCabecalho, pnlResultados, pnlRodape, m_mostrada ? 160 : 140);
    if (watched == gridResultados && event->type() == QEvent::Resize)
        ajustaColunas();
    // Only key events on the grid go further; resizes and everything else go to the base class
    // after the layout work above.
    if (watched != gridResultados || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(watched, event);
    auto *e = static_cast<QKeyEvent *>(event);
    const bool down = event->type() == QEvent::KeyPress;
    switch (tecla(e)) {
    case Tecla::Menos:
        // Each press, auto-repeats included, moves one row; only a real release lets the button up
        // again, so it stays pressed while the key is held.
        if (down) {
            btnMais->setDown(true);
            m_dm->qryResultados->prior();
        } else if (!e->isAutoRepeat()) {
            btnMais->setDown(false);
        }
        // Returning true consumes the key, so the table view never moves its own cursor for it.
        return true;
    case Tecla::Mais:
        if (down) {
            btnMenos->setDown(true);
            m_dm->qryResultados->next();
        } else if (!e->isAutoRepeat()) {
            btnMenos->setDown(false);
        }
        return true;
    case Tecla::Barra:
    case Tecla::Esc:
        if (down)
            reject();
        return true;
    case Tecla::Enter:
        // Auto-repeat is ignored, so holding Enter prints one ticket, not many.
        if (down && !e->isAutoRepeat())
            imprimir();
        return true;
    case Tecla::Asterisco:
        // The preview opens on the release, not the press.
        if (!down && !e->isAutoRepeat())
            visualizar();
        return true;
    case Tecla::Outra: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmResultados::imprimir()
{
    QString erro;
    try {
        // A VelardaError thrown while the ticket is built, or a printing failure, is reported and
        // the dialog stays open so the driver can try again.
        const rpt::Document doc = TfrmImpressao(DadosTicket::from(*m_dm)).document();
        if (!m_saida->imprimir(doc, &erro)) {
            errorhook::report(erro);
            return;
        }
    } catch (const VelardaError &e) {
        errorhook::report(e.message());
        return;
    }
    // The success path clears any old failure text, then resets the main window's search if it set
    // the callback, shows the wait window and closes with Accepted.
    mostraStatus(QString());
    if (limparBusca)
        limparBusca();
    TfrmAguarde::mostrar(this);
    accept();
}

void TfrmResultados::visualizar()
{
    // The preview has no error path; the dialog always closes with Accepted afterwards.
    m_saida->visualizar(TfrmImpressao(DadosTicket::from(*m_dm)).document(), this);
    if (limparBusca)
        limparBusca();
    accept();
}

}  // namespace kiosk
