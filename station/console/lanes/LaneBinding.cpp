#include "LaneBinding.h"

#include "LaneEntry.h"
#include "NamedQuery.h"
#include "QueryTableModel.h"
#include "TDM.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

LaneBinding::LaneBinding(LaneEntry *lanes, TDM *dm, const LaneControls &a, const LaneControls &b,
                         std::function<int()> catAleat, QObject *parent)
    : QObject(parent), m_lanes(lanes), m_dm(dm), m_a(a), m_b(b), m_catAleat(std::move(catAleat))
{
    bind(QLatin1Char('A'));
    bind(QLatin1Char('B'));
    connect(m_lanes, &LaneEntry::changed, this, &LaneBinding::mirror);
    connect(m_lanes, &LaneEntry::focoPlacaB, this, [this] {
        if (m_b.edtPlaca)
            m_b.edtPlaca->setFocus();
    });
    connect(m_lanes, &LaneEntry::placasMudaram, this, [this] {
        for (QChar lane : {QLatin1Char('A'), QLatin1Char('B')})
            if (QLineEdit *box = controls(lane).edtPlaca)
                box->setText(m_lanes->labels(lane).placa);
    });
    connect(m_dm->qryCategoria, &NamedQuery::afterOpen, this, &LaneBinding::fillCategoryLists);
    fillCategoryLists();
    mirror();
}

void LaneBinding::bind(QChar lane)
{
    const LaneControls &c = controls(lane);
    if (c.btnSelCat)
        connect(c.btnSelCat, &QToolButton::clicked, this, [this, lane] { selCat(lane); });
    if (c.DBLBoxCat)
        connect(c.DBLBoxCat, qOverload<int>(&QComboBox::activated), this, [this, lane](int index) {
            const int code = controls(lane).DBLBoxCat->itemData(index).toInt();
            if (code != 0)
                m_lanes->categoriaLista(lane, code);
        });
    if (c.edtPlaca)
        c.edtPlaca->installEventFilter(this);
    if (c.cbBateria) {
        connect(c.cbBateria, qOverload<int>(&QComboBox::activated), this, [this, lane](int) {
            m_lanes->bateriaEscolhida(lane, controls(lane).cbBateria->currentText());
        });
        connect(c.cbBateria, &QComboBox::currentTextChanged, this, [this, lane](const QString &text) {
            if (!m_mirroring)
                m_lanes->labels(lane).bateria = text;
        });
    }
    if (c.gridTempos)
        (new QueryTableModel(m_lanes->qryResultPiloto(lane),
                             {{QStringLiteral("BATERIA"), QStringLiteral("Bat.")},
                              {QStringLiteral("LADO_PISTA"), QStringLiteral("Pista")},
                              {QStringLiteral("REACAO"), QStringLiteral("Reação")},
                              {QStringLiteral("TPES"), QStringLiteral("60 Pés")},
                              {QStringLiteral("TPISTA"), QStringLiteral("Pista")},
                              {QStringLiteral("TFINAL"), QStringLiteral("Total")},
                              {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                             this))
            ->bindView(c.gridTempos);
    if (c.gridPilotos)
        (new QueryTableModel(m_lanes->qryPilotosCateg(lane),
                             {{QStringLiteral("PLACA"), QStringLiteral("Num.")},
                              {QStringLiteral("PILOTO"), QStringLiteral("Piloto")},
                              {QStringLiteral("VEICULO"), QStringLiteral("Veículo")}},
                             this))
            ->bindView(c.gridPilotos);
}

void LaneBinding::selCat(QChar lane)
{
    if (!picker)
        return;
    m_lanes->categoriaDialogo(lane, picker(lane));
}

void LaneBinding::fillCategoryLists()
{
    NamedQuery *q = m_dm->qryCategoria;
    for (const LaneControls *c : {&m_a, &m_b}) {
        if (!c->DBLBoxCat)
            continue;
        const QSignalBlocker block(c->DBLBoxCat);
        c->DBLBoxCat->clear();
        for (int row = 0; row < q->recordCount(); ++row)
            c->DBLBoxCat->addItem(q->value(row, QStringLiteral("SIGLA")).toString(), q->value(row, QStringLiteral("CODIGO")));
    }
    mirror();
}

void LaneBinding::mirror()
{
    m_mirroring = true;
    for (QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        const LaneControls &c = controls(lane);
        const LaneLabels &l = m_lanes->labels(lane);
        auto set = [](QLabel *label, const QString &text) {
            if (label)
                label->setText(text);
        };
        set(c.lblCateg, l.categ);
        set(c.lblTMin, l.tMin);
        set(c.lblPiloto, l.piloto);
        set(c.lblPos, l.pos);
        set(c.lblMelhorTempo, l.melhorTempo);
        set(c.lbltmpDial, l.tmpDial);
        if (lane == QLatin1Char('A'))
            set(c.lblDial, m_lanes->lblDial);
        NamedQuery *car = m_lanes->qryPiloto(lane);
        const bool hasCar = car->isOpen() && !car->isEmpty();
        set(c.DBTextVeiculo, hasCar ? car->text(QStringLiteral("VEICULO")) : QString());
        set(c.DBTextCelular, hasCar ? car->displayText(QStringLiteral("CELULAR")) : QString());
        if (c.cbBateria && c.cbBateria->currentText() != l.bateria) {
            const int index = c.cbBateria->findText(l.bateria);
            if (index >= 0)
                c.cbBateria->setCurrentIndex(index);
            else
                c.cbBateria->setEditText(l.bateria);
        }
        if (c.DBLBoxCat && l.listaCateg != 0) {
            const QSignalBlocker block(c.DBLBoxCat);
            c.DBLBoxCat->setCurrentIndex(c.DBLBoxCat->findData(l.listaCateg));
        }
    }
    m_mirroring = false;
}

bool LaneBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const QChar lane = watched == m_b.edtPlaca ? QLatin1Char('B') : QLatin1Char('A');
    const LaneControls &c = controls(lane);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_lanes->labels(lane).placa = c.edtPlaca->text();
        m_lanes->buscaCarro(lane, c.edtPlaca->text(), m_catAleat ? m_catAleat() : 1,
                            c.cbBateria ? c.cbBateria->currentText() : QString());
        return true;
    }
    // Navigation and editing keys keep working; only text is filtered.
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return false;
    return !LaneEntry::teclaAceita(text.at(0));
}
