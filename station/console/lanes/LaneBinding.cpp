#include "LaneBinding.h"

#include "Formats.h"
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
#include <QValidator>

namespace {

// A heat is a number of up to two digits or "T" (a training heat); a typed
// "t" becomes "T", anything else never reaches the box.
class HeatValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        if (input == QLatin1String("t"))
            input = lanes::kTreino;
        if (input.isEmpty() || input == lanes::kTreino)
            return Acceptable;
        if (input.size() <= 2 && fmt::soDigitos(input) == input)
            return Acceptable;
        return Invalid;
    }
};

}  // namespace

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
    connect(m_lanes, &LaneEntry::focoBateria, this, [this](QChar lane) {
        if (QComboBox *heat = controls(lane).cbBateria)
            heat->setFocus();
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
    if (c.DBLBoxCat) {
        // A choice in the open list counts at once; walking the closed list
        // with the keys (arrows, a typed letter) counts when the operator
        // leaves it or presses Enter, so the controller is not sent every
        // category passed on the way.
        connect(c.DBLBoxCat, qOverload<int>(&QComboBox::activated), this, [this, lane](int) {
            if (m_andando)
                m_pendente[lane == QLatin1Char('B')] = true;
            else
                escolheDaLista(lane);
        });
        c.DBLBoxCat->installEventFilter(this);
    }
    if (c.edtPlaca)
        c.edtPlaca->installEventFilter(this);
    if (c.cbBateria) {
        // The box itself sees the keys: it hands them to its line edit
        // directly, past any filter there.
        c.cbBateria->installEventFilter(this);
        c.cbBateria->setValidator(new HeatValidator(c.cbBateria));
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

void LaneBinding::escolheDaLista(QChar lane)
{
    m_pendente[lane == QLatin1Char('B')] = false;
    const int code = controls(lane).DBLBoxCat->currentData().toInt();
    if (code != 0)
        m_lanes->categoriaLista(lane, code);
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
            const int index = l.bateria.isEmpty() ? -1 : c.cbBateria->findText(l.bateria);
            c.cbBateria->setCurrentIndex(index);
            if (index < 0)
                c.cbBateria->setEditText(l.bateria);
        }
        // Blank until a category is chosen: a first entry shown as chosen
        // would look the car up in no category at all.
        if (c.DBLBoxCat && !m_pendente[lane == QLatin1Char('B')]) {
            const QSignalBlocker block(c.DBLBoxCat);
            c.DBLBoxCat->setCurrentIndex(l.listaCateg != 0 ? c.DBLBoxCat->findData(l.listaCateg) : -1);
        }
    }
    m_mirroring = false;
}

bool LaneBinding::eventFilter(QObject *watched, QEvent *event)
{
    for (QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        const LaneControls &c = controls(lane);
        if (watched == c.edtPlaca && event->type() == QEvent::KeyPress)
            return teclaPlaca(lane, static_cast<QKeyEvent *>(event));
        if (watched == c.DBLBoxCat)
            return eventoLista(lane, event);
        if (c.cbBateria && watched == c.cbBateria && event->type() == QEvent::KeyPress)
            return teclaBateria(lane, static_cast<QKeyEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool LaneBinding::teclaPlaca(QChar lane, QKeyEvent *key)
{
    const LaneControls &c = controls(lane);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_lanes->labels(lane).placa = c.edtPlaca->text();
        m_lanes->buscaCarro(lane, c.edtPlaca->text(), m_catAleat ? m_catAleat() : 1,
                            c.cbBateria ? c.cbBateria->currentText() : QString());
        return true;
    }
    // Only printable text is filtered: Tab, Backspace and the editing and
    // moving keys keep working.
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !LaneEntry::teclaAceita(text.at(0));
}

bool LaneBinding::eventoLista(QChar lane, QEvent *event)
{
    const LaneControls &c = controls(lane);
    const int i = lane == QLatin1Char('B');
    const bool pendente = m_pendente[i];
    if (event->type() == QEvent::FocusIn)
        m_digitado[i].clear();
    if (event->type() == QEvent::FocusOut) {
        if (pendente)
            escolheDaLista(lane);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (pendente)
            escolheDaLista(lane);
        if (c.edtPlaca && c.edtPlaca->isEnabled())
            c.edtPlaca->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // Typed letters choose by everything typed since the list took the
    // focus, however slowly: the list's own search forgets after a moment
    // and a slow "TRA" would land on another category.
    const QString texto = key->text();
    const bool apaga = key->key() == Qt::Key_Backspace;
    if (apaga || (!texto.isEmpty() && texto.at(0).isLetterOrNumber())) {
        const QString antes = m_digitado[i];
        m_digitado[i] = apaga ? antes.left(antes.size() - 1) : antes + texto;
        const int achado = m_digitado[i].isEmpty() ? -1
                                                   : c.DBLBoxCat->findText(m_digitado[i], Qt::MatchStartsWith);
        if (achado < 0) {
            // A letter that matches nothing is not taken: the next one goes on
            // from what matched.
            if (!apaga)
                m_digitado[i] = antes;
            return true;
        }
        if (achado != c.DBLBoxCat->currentIndex()) {
            c.DBLBoxCat->setCurrentIndex(achado);
            m_pendente[i] = true;
        }
        return true;
    }
    m_digitado[i].clear();
    // The list handles the key itself; what it chooses on the way waits.
    m_andando = true;
    c.DBLBoxCat->event(event);
    m_andando = false;
    return true;
}

bool LaneBinding::teclaBateria(QChar lane, QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const LaneControls &c = controls(lane);
    m_lanes->bateriaEscolhida(lane, c.cbBateria->currentText());
    // After lane A's heat comes lane B: its car when it has a category.
    if (lane == QLatin1Char('A')) {
        if (m_b.edtPlaca && m_b.edtPlaca->isEnabled() && m_lanes->lane(QLatin1Char('B')).codCateg != 0)
            m_b.edtPlaca->setFocus();
        else if (m_b.DBLBoxCat)
            m_b.DBLBoxCat->setFocus();
    }
    return true;
}
