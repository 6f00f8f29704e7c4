/*
 * A dialog that lists an event's runs, shows the strip of the chosen run with each lane's run, and
 * writes strips. It can write every strip as PNG, the held strip as PNG, or the held strip as an
 * opaque BMP. m_corridas, m_faixa and m_imagem are shared: Button1Click fills m_corridas and
 * leaves the last strip held, choosing a row replaces the strip through mostra, and the two
 * single-strip buttons write what is held. Each writer calls preparaPasta first, because that is
 * what sets m_pasta from the current event.
 */
#include "TfrmImgTemposVideo.h"

#include "BatchErrors.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "TDM.h"
#include "TimeDrawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace images;

namespace {

const QString kTitulo = QStringLiteral("Imagem Tempo Videos");

// The columns come from titulos; linha fills the rows.
QTableWidget *grade(const char *nome, const QStringList &titulos, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid, so the buttons are reached from the keyboard.
    g->setTabKeyNavigation(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Each item is new and owned by the table; setItem on a filled cell replaces the old item.
void linha(QTableWidget *g, int row, const QStringList &valores)
{
    for (int c = 0; c < valores.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(valores.at(c)));
}

QString hora(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString(); }

void mostraLado(QTableWidget *g, bool tem, const Corrida &c)
{
    // A missing lane shows an empty grid rather than the run shown before.
    g->setRowCount(tem ? 1 : 0);
    if (tem)
        linha(g, 0, {QString::number(c.codigo), QStringLiteral("#") + c.placa, c.piloto, c.sigla, c.status,
                     valorTempo(c.tfinal)});
}

}  // namespace

TfrmImgTemposVideo::TfrmImgTemposVideo(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmImgTemposVideo"));
    setWindowTitle(QStringLiteral("zd"));
    resize(1030, 700);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Evento:"), this));
    edtEvento = new QLineEdit(this);
    edtEvento->setObjectName(QStringLiteral("edtEvento"));
    edtEvento->setReadOnly(true);
    edtEvento->setMaximumWidth(80);
    topo->addWidget(edtEvento);
    Button1 = new QPushButton(QStringLiteral("Filtra"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnCaptura = new QPushButton(QStringLiteral("Captira"), this);
    btnCaptura->setObjectName(QStringLiteral("btnCaptura"));
    btnPng = new QPushButton(QStringLiteral("PNG"), this);
    btnPng->setObjectName(QStringLiteral("btnPng"));
    for (QPushButton *b : {Button1, btnCaptura, btnPng})
        topo->addWidget(b);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    topo->addWidget(ProgressBar1, 1);
    layout->addLayout(topo);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(kTamanhoFaixa);
    // A chequered backdrop would lie about the mixer; grey shows what stays.
    Panel1->setStyleSheet(QStringLiteral("background: #808080"));
    layout->addWidget(Panel1, 0, Qt::AlignHCenter);

    auto *grades = new QHBoxLayout;
    DBGrid1 = grade("DBGrid1", {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("CODIGO"),
                                QStringLiteral("LADO_PISTA")},
                    this);
    grades->addWidget(DBGrid1, 1);
    auto *lados = new QVBoxLayout;
    const QStringList titulos = {QStringLiteral("CODIGO"), QStringLiteral("PLACA"), QStringLiteral("PILOTO"),
                                 QStringLiteral("SIGLA"), QStringLiteral("STATUS"), QStringLiteral("TFINAL")};
    DBGridA = grade("DBGridA", titulos, this);
    DBGridB = grade("DBGridB", titulos, this);
    lados->addWidget(new QLabel(QStringLiteral("Pista A (Esquerda)"), this));
    lados->addWidget(DBGridA);
    lados->addWidget(new QLabel(QStringLiteral("Pista B (Direita)"), this));
    lados->addWidget(DBGridB);
    grades->addLayout(lados, 1);
    layout->addLayout(grades, 1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);

    edtEvento->setText(QString::number(m_dm->codEvento()));
    connect(Button1, &QPushButton::clicked, this, &TfrmImgTemposVideo::Button1Click);
    connect(btnCaptura, &QPushButton::clicked, this, &TfrmImgTemposVideo::btnCapturaClick);
    connect(btnPng, &QPushButton::clicked, this, &TfrmImgTemposVideo::btnPngClick);
    // Choosing a run shows its strip, so one can be checked or written alone.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_corridas.size())
            mostra(faixaDe(m_corridas, m_corridas.at(row)));
    });
}

bool TfrmImgTemposVideo::preparaPasta()
{
    // Recomputed from the DM's event on every write, so a changed event gets its own folder.
    m_pasta = pastaFaixas(m_dm->codEvento(), m_dm->qryEvento->text(QStringLiteral("EVENTO")));
    QString erro;
    if (criaPasta(m_pasta, &erro))
        return true;
    dlg::error(this, erro, kTitulo);
    return false;
}

void TfrmImgTemposVideo::mostraCorridas()
{
    // currentCellChanged is blocked while the rows are replaced, so a refill does not draw a strip
    // for each row.
    const QSignalBlocker quieto(DBGrid1);
    DBGrid1->setRowCount(int(m_corridas.size()));
    for (int i = 0; i < m_corridas.size(); ++i) {
        const Corrida &c = m_corridas.at(i);
        linha(DBGrid1, i, {fmt::dateForm(c.data), hora(c.hora), QString::number(c.codigo), c.lado});
    }
}

void TfrmImgTemposVideo::mostra(const Faixa &f)
{
    m_faixa = f;
    // m_imagem keeps the drawn strip for btnCapturaClick and btnPngClick.
    m_imagem = desenhaFaixa(f, fundoFaixa());
    Panel1->setPixmap(QPixmap::fromImage(m_imagem));
    mostraLado(DBGridA, f.temA, f.a);
    mostraLado(DBGridB, f.temB, f.b);
}

void TfrmImgTemposVideo::Button1Click()
{
    // The runs are read again on every click, so runs saved since the last click are included.
    m_corridas = corridasDoEvento(QSqlDatabase::database(QLatin1String(TDM::kConnection), false), m_dm->codEvento());
    mostraCorridas();
    // The grid is filled before the folder check, so the runs are listed even when the folder
    // cannot be made.
    if (!preparaPasta())
        return;
    ProgressBar1->setRange(0, int(m_corridas.size()));
    ProgressBar1->setValue(0);
    const QImage fundo = fundoFaixa();
    FalhasDoLote falhas;
    int gravadas = 0;
    for (QPushButton *b : {Button1, btnCaptura, btnPng})
        b->setEnabled(false);
    // One strip per run in m_corridas, named by that run's date and time and by the lanes found
    // beside it.
    for (const Corrida &r : std::as_const(m_corridas)) {
        // processEvents repaints the progress bar; the three buttons are disabled meanwhile, so no
        // click can start another write.
        QCoreApplication::processEvents();
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        m_faixa = faixaDe(m_corridas, r);
        m_imagem = desenhaFaixa(m_faixa, fundo);
        QString erro;
        if (gravaImagem(m_imagem, m_pasta + nomeFaixa(m_faixa), "png", kQualidadePng, &erro))
            ++gravadas;
        else
            falhas.anota(erro);
    }
    for (QPushButton *b : {Button1, btnCaptura, btnPng})
        b->setEnabled(true);
    // Shows the last run's strip; with no runs the preview and m_faixa stay as they were.
    if (!m_corridas.isEmpty())
        mostra(m_faixa);
    lblStatus->setText(QStringLiteral("%1 imagem(ns) gravada(s) em %2").arg(gravadas).arg(QDir::toNativeSeparators(m_pasta)));
    falhas.mostra(this, kTitulo);
}

void TfrmImgTemposVideo::btnCapturaClick()
{
    if (!preparaPasta())
        return;
    QString erro;
    // The working copy keeps the strip as the screen showed it: opaque.
    QImage opaca(m_imagem.isNull() ? desenhaFaixa(m_faixa, fundoFaixa()) : m_imagem);
    opaca = opaca.convertToFormat(QImage::Format_RGB32);
    // The name is fixed, so each capture replaces the previous tempo.bmp.
    if (!gravaImagem(opaca, m_pasta + QStringLiteral("tempo.bmp"), "bmp", -1, &erro))
        dlg::error(this, erro, kTitulo);
}

void TfrmImgTemposVideo::btnPngClick()
{
    if (!preparaPasta())
        return;
    // Before any strip has been drawn, mostra draws m_faixa and sets m_imagem.
    if (m_imagem.isNull())
        mostra(m_faixa);
    QString erro;
    // The name is the one the batch gives, so writing a strip alone replaces the batch's file for
    // that run.
    const QString path = m_pasta + nomeFaixa(m_faixa);
    if (gravaImagem(m_imagem, path, "png", kQualidadePng, &erro))
        lblStatus->setText(QDir::toNativeSeparators(path));
    else
        dlg::error(this, erro, kTitulo);
}
