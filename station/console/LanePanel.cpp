/*
 * Builds one lane's panel in four columns, left to right: the category, car box and heat; the
 * pilot's figures; the car's runs; the category's cars. Lane A gets a blue-grey background and the
 * extra DialAuto label, and lane B gets a warm background. The widgets keep fixed object names,
 * derived from the lane where `named` is used. abreCorrida and fechaCorrida toggle the entry
 * widgets and then signal, so the lane entry can reopen or close its records around a run.
 */
#include "LanePanel.h"

#include "AutoSelectEdit.h"
#include "ConsoleLook.h"
#include "Schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// named("edtPlaca", 'B') gives "edtPlacaB".
QString named(const char *prefix, QChar lane) { return QLatin1String(prefix) + lane; }

// Labels are bold unless the caller passes false, as the small captions do.
QLabel *label(const QString &name, const QString &text, int px, QWidget *parent, bool bold = true)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(look::text(px, bold));
    return l;
}

// Whole rows are selected one at a time, the grid is read-only, and rows are 20 pixels with no row
// header.
QTableView *grid(const QString &name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    // One Tab stop: the arrows walk the rows, Tab leaves the grid.
    g->setTabKeyNavigation(false);
    return g;
}

}  // namespace

LanePanel::LanePanel(QChar lane, QWidget *parent) : QFrame(parent), m_lane(lane)
{
    // Every per-lane difference below (colours, names, texts, the dial label) is keyed on this
    // flag, so any lane other than 'A' gets lane B's look.
    const bool a = lane == QLatin1Char('A');
    setObjectName(named("pnlPista", lane));
    setFixedHeight(kHeight);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, a ? QColor(0xE6, 0xEE, 0xF8) : QColor(0xF8, 0xEC, 0xE2));
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);

    auto *esquerda = new QWidget(this);
    auto *form = new QGridLayout(esquerda);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(3);
    // The caption's object names stay Label19/Label20 per lane; lane B's text begins with a space.
    caption = label(a ? QStringLiteral("Label19") : QStringLiteral("Label20"),
                    a ? QStringLiteral("Pista A (Esquerda)") : QStringLiteral(" Pista B (Direita)"), 20, esquerda);
    caption->setToolTip(a ? QStringLiteral("Duplo clique mostra o diagnóstico")
                          : QStringLiteral("Duplo clique esconde o diagnóstico"));
    form->addWidget(caption, 0, 0, 1, 4);

    btnSelCat = new QToolButton(esquerda);
    btnSelCat->setObjectName(named("btnSelCat", lane));
    btnSelCat->setText(QStringLiteral("..."));
    btnSelCat->setToolTip(a ? QStringLiteral("F2 = Categoria Pista A") : QStringLiteral("F3 = Categoria Pista B"));
    // NoFocus keeps the button out of the Tab order.
    btnSelCat->setFocusPolicy(Qt::NoFocus);  // F2 / F3 do it from the keyboard
    DBLBoxCat = new QComboBox(esquerda);
    DBLBoxCat->setObjectName(named("DBLBoxCat", lane));
    DBLBoxCat->setMinimumWidth(110);
    lblCateg = label(named("lblCateg", lane),
                     a ? QStringLiteral("Selecione Categoria (F2)") : QStringLiteral("Selecione Categoria (F3)"), 14, esquerda);
    lblCateg->setFixedWidth(220);
    form->addWidget(btnSelCat, 1, 0);
    form->addWidget(DBLBoxCat, 1, 1);
    form->addWidget(lblCateg, 1, 2, 1, 2);

    lblTMin = label(named("lblTMin", lane), QStringLiteral("Sem Tempo"), 12, esquerda, false);
    form->addWidget(lblTMin, 2, 1);
    // Only lane A makes lblDial; on lane B it stays nullptr, so any use of it needs a check.
    if (a) {
        lblDial = label(QStringLiteral("lblDial"), QStringLiteral("DialAuto: "), 12, esquerda, false);
        form->addWidget(lblDial, 2, 2);
    }

    // Handed the focus by F2/F3 or lane A's lookup, the box selects the last
    // number so the next one typed replaces it.
    edtPlaca = new AutoSelectEdit(esquerda);
    edtPlaca->setObjectName(named("edtPlaca", lane));
    edtPlaca->setFont(look::text(26));
    edtPlaca->setFixedWidth(120);
    // As long as a car number can be: a longer one cut here would look up another car.
    const schema::Column *placa = schema::table(QStringLiteral("VEICULO"))->column(QStringLiteral("PLACA"));
    // The limit comes from the schema's VEICULO.PLACA column length, so a longer schema column
    // widens the box with no change here.
    edtPlaca->setMaxLength(placa->length);
    // Disabled until abreCorrida enables it for a run.
    edtPlaca->setEnabled(false);
    cbBateria = new QComboBox(esquerda);
    cbBateria->setObjectName(named("cbBateria", lane));
    cbBateria->setEditable(true);
    cbBateria->setFont(look::text(18));
    // The heat choices are this lane's own, from lanes::heatItems.
    cbBateria->addItems(lanes::heatItems(lane));
    // A typed heat ("T", or one the operator must choose) is not a new item.
    cbBateria->setInsertPolicy(QComboBox::NoInsert);
    // Index -1 leaves the heat empty until it is chosen or typed.
    cbBateria->setCurrentIndex(-1);
    form->addWidget(label(QString(), QStringLiteral("Número"), 12, esquerda, false), 3, 0, 1, 2);
    form->addWidget(label(QString(), QStringLiteral("Bateria"), 12, esquerda, false), 3, 2);
    form->addWidget(edtPlaca, 4, 0, 1, 2);
    form->addWidget(cbBateria, 4, 2);
    btnCadVeiculo = new QToolButton(esquerda);
    btnCadVeiculo->setObjectName(a ? QStringLiteral("SpeedButton1") : QStringLiteral("SpeedButton2"));
    btnCadVeiculo->setText(QStringLiteral("Veículo"));
    btnCadVeiculo->setFocusPolicy(Qt::NoFocus);
    form->addWidget(btnCadVeiculo, 4, 3);
    // The stretch on the empty row 5 keeps the rows packed at the top of the fixed 204-pixel
    // panel.
    form->setRowStretch(5, 1);
    layout->addWidget(esquerda);

    auto *piloto = new QWidget(this);
    auto *pl = new QGridLayout(piloto);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setVerticalSpacing(2);
    lblPiloto = label(named("lblPiloto", lane), QStringLiteral("Numero / Piloto"), 18, piloto);
    lblPiloto->setFixedWidth(300);
    DBTextVeiculo = label(a ? QStringLiteral("DBText5") : QStringLiteral("DBText6"), QString(), 13, piloto, false);
    DBTextCelular = label(a ? QStringLiteral("DBText7") : QStringLiteral("DBText8"), QString(), 13, piloto, false);
    lblPos = label(named("lblPos", lane), QString(), 26, piloto);
    lblMelhorTempo = label(named("lblMelhorTempo", lane), QStringLiteral("0.000"), 16, piloto);
    lbltmpDial = label(named("lbltmpDial", lane), QStringLiteral("0.000"), 16, piloto);
    pl->addWidget(lblPiloto, 0, 0, 1, 2);
    pl->addWidget(DBTextVeiculo, 1, 0, 1, 2);
    pl->addWidget(DBTextCelular, 2, 0, 1, 2);
    pl->addWidget(label(QString(), QStringLiteral("Posição"), 12, piloto, false), 3, 0);
    pl->addWidget(lblPos, 3, 1);
    pl->addWidget(label(QString(), QStringLiteral("Melhor Tempo"), 12, piloto, false), 4, 0);
    pl->addWidget(lblMelhorTempo, 4, 1);
    pl->addWidget(label(QString(), QStringLiteral("Dial (ms)"), 12, piloto, false), 5, 0);
    pl->addWidget(lbltmpDial, 5, 1);
    pl->setRowStretch(6, 1);
    layout->addWidget(piloto);

    auto *tempos = new QGroupBox(QStringLiteral(" Tempos do Piloto "), this);
    auto *tl = new QVBoxLayout(tempos);
    tl->setContentsMargins(4, 4, 4, 4);
    gridTempos = grid(a ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid4"), tempos);
    tl->addWidget(gridTempos);
    // Stretch 3 against the cars grid's 2: the runs grid takes three fifths of the spare width,
    // the cars grid two fifths.
    layout->addWidget(tempos, 3);

    auto *pilotos = new QGroupBox(QStringLiteral(" Pilotos da Categoria "), this);
    auto *cl = new QVBoxLayout(pilotos);
    cl->setContentsMargins(4, 4, 4, 4);
    gridPilotos = grid(a ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid3"), pilotos);
    // Like the car box, this grid is disabled until a run opens.
    gridPilotos->setEnabled(false);
    cl->addWidget(gridPilotos);
    layout->addWidget(pilotos, 2);
}

// The figures and state are reset before the signal, so corridaAberta handlers already see zeros
// and an empty pilot.
void LanePanel::abreCorrida()
{
    edtPlaca->setEnabled(true);
    edtPlaca->clear();
    gridPilotos->setEnabled(true);
    lbltmpDial->setText(QStringLiteral("0.000"));
    lblMelhorTempo->setText(QStringLiteral("0.000"));
    state.melhorPista = 0;
    state.dial = 0;
    state.codVeiculo = 0;
    lblPiloto->clear();
    emit corridaAberta();
}

// Unlike abreCorrida, this resets no state fields; the dial, best time and car code keep their
// last values.
void LanePanel::fechaCorrida()
{
    gridPilotos->setEnabled(false);
    edtPlaca->setEnabled(false);
    emit corridaFechada();
    // Cleared after the signal, so any pilot text a corridaFechada handler writes does not
    // survive.
    lblPiloto->clear();
}
