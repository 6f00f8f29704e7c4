/*
 * Runs the two lanes' entry: each handler updates the LaneData behind m_a and m_b and the labels
 * m_la and m_lb, then emits changed() so the window can mirror them. buscaCarro wraps the look-up
 * in one transaction, and busca picks Normal, Treino or Aleatorio mode and chains the private
 * steps in order. Those steps are: open and read the car, reopen its runs, apply the category
 * rules, show the minimum time, place and proposed heat, send panel texts to m_queue and the car
 * sequence out through hubMessage, then set the best time and dial. salvou remembers the saved
 * pair for trocaPista, and preenche copies the lane state into the save request.
 */
#include "LaneEntry.h"

#include "CommandQueue.h"
#include "ControllerCommands.h"
#include "Dialogs.h"
#include "Formats.h"
#include "HubMessages.h"
#include "NamedQuery.h"
#include "RunRecorder.h"
#include "SqlExec.h"
#include "TDM.h"

using lanes::Busca;

namespace {
// The notices shown for a refused look-up: the first in Normal mode, the second in random-category
// mode. buscaCarro shows either one as an info dialog, not a warning.
const QString kNaoEncontrado = QStringLiteral("Veiculo não encontrado ou não inscrito!!");
const QString kNaoEncontradoAleatorio = QStringLiteral("Veiculo nao Encontrado");

// True only for a non-empty text that equals what fmt::soDigitos returns for it; an empty text is
// refused before any comparison.
bool soDigitos(const QString &text)
{
    return !text.isEmpty() && fmt::soDigitos(text) == text;
}

// The rule query (qryCatA / qryCatB) returns only ordinary categories, and on
// lane B no list category: every rule of another category reads empty.
lanes::Categoria regras(QChar lane, const lanes::Categoria &c)
{
    // The empty Categoria has existe false, an empty lista and tempoMinimo 0, so the lane's
    // temRegras turns false and its minimum time label reads "Sem Tempo".
    if (!c.existe || c.mataMata != QLatin1String("N"))
        return {};
    // Lane A keeps a list category's rules, so the same category can carry rules on lane A and
    // none on lane B.
    if (lane == QLatin1Char('B') && c.lista == QLatin1String("S"))
        return {};
    return c;
}
}  // namespace

// Builds the same three queries for lanes A and B, parented to this object and named with the lane
// letter appended, for example "qryPilotoB". The car query starts on Normal-mode SQL; abreCarro
// replaces it on every look-up.
LaneEntry::LaneEntry(TDM *dm, CommandQueue *queue, QObject *parent) : QObject(parent), m_dm(dm), m_queue(queue)
{
    const QString conn = QLatin1String(TDM::kConnection);
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        Queries &qs = q(l);
        qs.piloto = new NamedQuery(conn, lanes::sqlCarro(Busca::Normal), this);
        qs.piloto->setObjectName(QStringLiteral("qryPiloto") + l);
        // The car's runs in the category, newest first, kept only where tfinal exceeds 1.
        qs.resultPiloto = new NamedQuery(conn,
                                         {QStringLiteral("SELECT * from resultados"),
                                          QStringLiteral("where cod_categoria=:cod_categ"),
                                          QStringLiteral("and cod_veiculo=:cod_veic"), QStringLiteral("and tfinal > 1"),
                                          QStringLiteral("ORDER BY CODIGO DESC")},
                                         this);
        qs.resultPiloto->setObjectName(QStringLiteral("qryResultPiloto") + l);
        for (const char *f : {"REACAO", "TPES", "TPISTA", "TFINAL"})
            qs.resultPiloto->setFieldFormat(QLatin1String(f), FieldFormat::Time);
        // The category's valid inscriptions in the event, ordered by driver, feed the
        // inscribed-cars grid.
        qs.pilotosCateg = new NamedQuery(
            conn,
            {QStringLiteral("select VEICULO.PLACA, VEICULO.PILOTO, VEICULO.VEICULO, VEICULO.CODIGO"),
             QStringLiteral("from INSCRICAO inner join VEICULO on (VEICULO.CODIGO = INSCRICAO.COD_VEICULO)"),
             QStringLiteral("where INSCRICAO.COD_CATEGORIA=:cod_categoria"),
             QStringLiteral("and INSCRICAO.COD_EVENTO=:cod_evento"), QStringLiteral("and INSCRICAO.VALIDO='S'"),
             QStringLiteral("order by VEICULO.PILOTO")},
            this);
        qs.pilotosCateg->setObjectName(QStringLiteral("qryPilotosCateg") + l);
    }
    // Placeholder category labels until a category is chosen.
    m_la.categ = QStringLiteral("Selecione Categoria (F2)");
    m_lb.categ = QStringLiteral("Selecione Categoria (F3)");
}

NamedQuery *LaneEntry::qryPiloto(QChar lane) const { return q(lane).piloto; }
NamedQuery *LaneEntry::qryResultPiloto(QChar lane) const { return q(lane).resultPiloto; }
NamedQuery *LaneEntry::qryPilotosCateg(QChar lane) const { return q(lane).pilotosCateg; }

int LaneEntry::codEvento() const { return m_dm->codEvento(); }
int LaneEntry::codCampeonato() const { return m_dm->codCampeonato(); }

// Accepts '0' to '9' and Backspace (0x08) and refuses every other key.
bool LaneEntry::teclaAceita(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(0x08);
}

// Item 0 is checked before the heat, so random category with heat "T" still gives Aleatorio.
Busca LaneEntry::modo(int rgCatAleatItem, const QString &bateria)
{
    if (rgCatAleatItem == 0)
        return Busca::Aleatorio;
    return bateria == lanes::kTreino ? Busca::Treino : Busca::Normal;
}

// Binds every parameter the mode's SQL names, matching names case-insensitively, and returns true
// when the opened query has at least one row. Callers that need exactly one row check recordCount
// themselves. PorCodigo skips the digit check, so trocaPista can pass an empty number.
bool LaneEntry::abreCarro(QChar lane, Busca modo, const QString &placa, int codVeic)
{
    NamedQuery *qry = q(lane).piloto;
    // The query is closed and its SQL replaced before the digit check, so a refused number leaves
    // no earlier car's row open.
    qry->close();
    qry->setSql(lanes::sqlCarro(modo));
    // A typed number that is not a plain number never reaches the database.
    if (modo != Busca::PorCodigo && !soDigitos(placa))
        return false;
    for (const QString &p : qry->paramNames()) {
        const QString name = p.toLower();
        if (name == QLatin1String("cod_categ"))
            qry->setParam(p, lane == QLatin1Char('B') ? m_b->codCateg : m_a->codCateg);
        else if (name == QLatin1String("cod_placa"))
            qry->setParam(p, placa);
        else if (name == QLatin1String("cod_evento"))
            qry->setParam(p, codEvento());
        else if (name == QLatin1String("cod_camp"))
            qry->setParam(p, codCampeonato());
        else if (name == QLatin1String("cod_veic"))
            qry->setParam(p, codVeic);
    }
    qry->open();
    return !qry->isEmpty();
}

// Copies the car query's current row into the lane. It is meant to follow an abreCarro that
// returned true. The car label reads number, dash, driver, for example "123 - <driver>".
void LaneEntry::leCarro(QChar lane)
{
    NamedQuery *qry = q(lane).piloto;
    LaneData &s = this->lane(lane);
    s.codVeiculo = qry->integer(QStringLiteral("CODIGO"));
    s.placa = qry->text(QStringLiteral("PLACA"));
    s.piloto = qry->text(QStringLiteral("PILOTO"));
    s.veiculo = qry->text(QStringLiteral("VEICULO"));
    s.celular = qry->text(QStringLiteral("CELULAR"));
    s.noShark = qry->text(QStringLiteral("NOSHARK"));
    labels(lane).piloto = s.placa + QStringLiteral(" - ") + s.piloto;
}

// Reopens the runs grid for the lane's current category and car, so it must run after leCarro or a
// category change has set them.
void LaneEntry::abreResultados(QChar lane)
{
    NamedQuery *qry = q(lane).resultPiloto;
    qry->close();
    qry->setParam(QStringLiteral("cod_categ"), this->lane(lane).codCateg);
    qry->setParam(QStringLiteral("cod_veic"), this->lane(lane).codVeiculo);
    qry->open();
}

void LaneEntry::abreInscritos(QChar lane)
{
    NamedQuery *qry = q(lane).pilotosCateg;
    qry->close();
    qry->setParam(QStringLiteral("cod_categoria"), this->lane(lane).codCateg);
    qry->setParam(QStringLiteral("cod_evento"), codEvento());
    qry->open();
}

// Reopens the inscribed-cars grid and lets the window redraw it.
void LaneEntry::recarregaInscritos(QChar lane)
{
    abreInscritos(lane);
    emit changed();
}

// temRegras and lista come from the filtered rules, while the tree mode and dial-auto flag come
// from the category itself. A duel category therefore gets temRegras false and an empty lista but
// keeps its treeMode. For a missing category dialAuto is empty and treeMode is 0.
void LaneEntry::aplicaRegras(QChar lane, const lanes::Categoria &c)
{
    LaneData &s = this->lane(lane);
    const lanes::Categoria r = regras(lane, c);
    s.temRegras = r.existe;
    s.lista = r.lista;
    // The tree is the category's own, a duel's or a list's too: a DRAG duel
    // runs on the DRAG tree.
    s.treeMode = c.existe ? c.treeMode : 0;
    s.dialAuto = c.dialAuto;
}

// Updates lblDial and queues the tree commands with the lane-entry gap. Without a queue only the
// label changes.
void LaneEntry::enviaArvore(QChar lane)
{
    // The tree follows lane A's category; lane B's only while lane A has none.
    if (lane == QLatin1Char('B') && m_a->codCateg != 0)
        return;
    // lanes::pairTree chooses which lane's data gives the tree mode and the dial-auto flag.
    const LaneData &par = lanes::pairTree(*m_a, *m_b);
    lblDial = QStringLiteral("DialAuto: ") + par.dialAuto;
    if (m_queue)
        for (const QString &c : m_tree->commands(par.treeMode))
            m_queue->enqueue(c, cmd::kLaneEntryGapMs);
}

// Clears the car fields and its best track time, but keeps the category, rules, dial and minimum
// time. The label reads "<number> - não encontrado", or stays empty for an empty number. Closing
// the runs query empties its grid.
void LaneEntry::limpaCarro(QChar lane, const QString &placa)
{
    LaneData &s = this->lane(lane);
    s.codVeiculo = 0;
    s.placa.clear();
    s.piloto.clear();
    s.veiculo.clear();
    s.celular.clear();
    s.noShark.clear();
    s.melhorPista = 0;
    LaneLabels &l = labels(lane);
    l.piloto = placa.isEmpty() ? QString() : placa + QStringLiteral(" - não encontrado");
    l.pos.clear();
    l.melhorTempo = QStringLiteral("0.000");
    q(lane).resultPiloto->close();
}

// With precision 15 a minimum of 4.25 shows as "4.25"; zero or a negative value shows "Sem Tempo".
void LaneEntry::mostraTempoMinimo(QChar lane, double tempoMin)
{
    // The general number form with a decimal point, as the label always read.
    labels(lane).tMin = tempoMin > 0 ? QString::number(tempoMin, 'g', 15) : QStringLiteral("Sem Tempo");
}

// "ZA " + number (when asked), then "KA" + the category text, 20 ms apart.
void LaneEntry::enviaPainel(QChar lane, bool comPlaca, const QString &placa)
{
    // Without a command queue nothing reaches the controller.
    if (!m_queue)
        return;
    if (comPlaca)
        m_queue->enqueue(cmd::carNumber(lane, placa), cmd::kLaneEntryGapMs);
    // Sends the lane's txtPainel as it stands, so callers set it before calling.
    m_queue->enqueue(cmd::categoryText(lane, this->lane(lane).txtPainel), cmd::kLaneEntryGapMs);
}

void LaneEntry::posicao(QChar lane)
{
    const QString pos = lanes::posicao(m_dm->database(), codEvento(), this->lane(lane).codCateg,
                                       this->lane(lane).codVeiculo);
    // A car without a ranked run keeps what the label showed.
    if (!pos.isEmpty())
        labels(lane).pos = pos;
}

// The next heat is the car's run count plus one: with 2 runs it proposes "3" if the lane's heat
// list holds "3". Otherwise the label empties and the false return sends the focus to the heat box
// through proximoCampo.
bool LaneEntry::propoeBateria(QChar lane)
{
    const LaneData &s = this->lane(lane);
    const QString proxima = QString::number(
        lanes::corridasNoEvento(m_dm->database(), codEvento(), s.codCateg, s.codVeiculo) + 1);
    // A heat the list does not hold would only make "Salvar" refuse: the
    // operator chooses it instead.
    labels(lane).bateria = lanes::heatItems(lane).contains(proxima) ? proxima : QString();
    return !labels(lane).bateria.isEmpty();
}

// Called after posicao and propoeBateria so the sequence carries the current place and heat.
// PorCodigo maps to the hub's Normal mode, and each message leaves through the hubMessage signal.
void LaneEntry::enviaSequencia(QChar lane, Busca modo)
{
    const LaneData &s = this->lane(lane);
    hub::CarInfo car;
    car.txtPainel = s.txtPainel;
    car.placa = s.placa;
    car.piloto = s.piloto;
    car.veiculo = s.veiculo;
    car.posicao = labels(lane).pos;
    car.celular = s.celular;
    car.bateria = labels(lane).bateria;
    const hub::LookupMode m = modo == Busca::Aleatorio ? hub::LookupMode::RandomCategory
                              : modo == Busca::Treino  ? hub::LookupMode::Training
                                                       : hub::LookupMode::Normal;
    for (const QString &msg : hub::carSequence(m, lane, car))
        send(msg);
}

// Only with a car on the lane does it read the best track time, store it as the car's dial-auto
// time, keep it in melhorPista and show it in point form. When no row comes back, melhorPista
// keeps its value.
void LaneEntry::melhorTempoEDial(QChar lane)
{
    LaneData &s = this->lane(lane);
    if (s.codVeiculo != 0) {
        NamedQuery *melhor = m_dm->qryMelhorTempoPista;
        melhor->close();
        melhor->setParam(QStringLiteral("cod_evento"), codEvento());
        melhor->setParam(QStringLiteral("cod_veiculo"), s.codVeiculo);
        melhor->open();
        if (!melhor->isEmpty()) {
            const double tempo = melhor->number(QStringLiteral("MELHOR"));
            // Written only when it changed: a durable commit per look-up
            // would be the slowest step of the whole entry.
            store::exec(m_dm->database(),
                        QStringLiteral("update veiculo set tmp_dial_auto=? where codigo=? "
                                       "and tmp_dial_auto is distinct from ?"),
                        {tempo, s.codVeiculo, tempo});
            s.melhorPista = tempo;
            labels(lane).melhorTempo = fmt::pointForm(tempo);
        }
    }
    // Both lanes follow the pair's category for the tree.
    const LaneData &par = lanes::pairTree(*m_a, *m_b);
    if (par.treeMode == 2 && par.dialAuto == QLatin1String("S")) {
        // Uses both lanes' best times, so the other lane's earlier look-up counts too. A lane
        // whose computed dial is not positive keeps its earlier dial and label.
        const cmd::Handicap h = cmd::handicap(true, m_a->melhorPista, m_b->melhorPista);
        if (h.dialA > 0) {
            m_a->dial = h.dialA;
            m_la.tmpDial = QString::number(h.dialA);
        }
        if (h.dialB > 0) {
            m_b->dial = h.dialB;
            m_lb.tmpDial = QString::number(h.dialB);
        }
    }
}

bool LaneEntry::buscaCarro(QChar lane, const QString &placa, int rgCatAleatItem, const QString &bateria)
{
    // Every statement of the look-up in one transaction; the message, if
    // any, only after it ended, never while a dialog holds it open.
    Aviso aviso;
    bool achou = false;
    {
        // busca's return is followed by commit on every path, including a refused look-up.
        store::Transacao t(m_dm->database());
        achou = busca(lane, placa, rgCatAleatItem, bateria, &aviso);
        t.commit();
    }
    // A vanished category gives a warning, a car not found gives an info notice, and an empty text
    // shows nothing.
    if (aviso.alerta)
        dlg::warn(nullptr, aviso.texto);
    else if (!aviso.texto.isEmpty())
        dlg::info(nullptr, aviso.texto);
    return achou;
}

// The number and heat labels are set first, so they keep the operator's entry even when the
// look-up is refused.
bool LaneEntry::busca(QChar lane, const QString &placa, int rgCatAleatItem, const QString &bateria, Aviso *aviso)
{
    LaneData &s = this->lane(lane);
    LaneLabels &l = labels(lane);
    const bool laneA = lane == QLatin1Char('A');
    l.placa = placa;
    l.bateria = bateria;
    const Busca m = modo(rgCatAleatItem, bateria);

    if (m == Busca::Normal) {
        // The category may have been removed by another computer since it
        // was chosen; its inscriptions stay behind and would still match.
        const lanes::Categoria categ = lanes::leCategoria(m_dm->database(), s.codCateg);
        // Only a chosen category that has since vanished is refused here. With category 0 the
        // look-up goes on, and the car query's cod_categ of 0 decides the result.
        if (s.codCateg != 0 && !categ.existe) {
            *aviso = {QStringLiteral("A categoria da pista %1 não existe mais. Selecione a categoria de novo.").arg(lane),
                      true};
            return false;
        }
        // Exactly one row is required: no row, or several rows for the number, both count as not
        // found.
        if (!abreCarro(lane, m, placa) || q(lane).piloto->recordCount() != 1) {
            // The number on the lane is not the last car's any more.
            limpaCarro(lane, placa);
            emit changed();
            aviso->texto = kNaoEncontrado;
            return false;
        }
        leCarro(lane);
        abreResultados(lane);
        aplicaRegras(lane, categ);
        const lanes::Categoria r = regras(lane, categ);
        // The filtered rules' minimum is used here, so a duel category, or a list category on lane
        // B, shows "Sem Tempo".
        s.tempoMin = r.tempoMinimo;
        mostraTempoMinimo(lane, s.tempoMin);
        // In this mode only lane A sends the category text to the panel, and without the car
        // number.
        if (laneA) {
            s.txtPainel = categ.txtPainel;
            enviaPainel(lane, false, placa);
        }
        posicao(lane);
        const bool temBateria = propoeBateria(lane);
        enviaSequencia(lane, m);
        melhorTempoEDial(lane);
        emit changed();
        proximoCampo(lane, temBateria);
        return true;
    }

    // Training needs no category or inscription: the car is looked up by number in the
    // championship, any row count is accepted, and this branch always returns true.
    if (m == Busca::Treino) {
        if (abreCarro(lane, m, placa))
            // The car is on the lane: without its code a training pair could
            // never pass the save's "at least one car" check.
            leCarro(lane);
        else
            // Another car's driver must not go into this number's training row.
            limpaCarro(lane, placa);
        // The heat stays "T": the save stores a training heat by that mark.
        l.bateria = lanes::kTreino;
        enviaSequencia(lane, m);
        // Lane A sends the car number and then the category text.
        if (laneA)
            enviaPainel(lane, true, placa);
        melhorTempoEDial(lane);
        emit changed();
        // The heat is already "T", so lane A moves the focus to lane B's car box and lane B keeps
        // it.
        proximoCampo(lane, true);
        return true;
    }

    // Random category: the inscription tells the category.
    q(lane).piloto->close();
    q(lane).pilotosCateg->close();
    // The car query has no category filter here, so a car inscribed in two categories of the event
    // returns two rows and is refused.
    if (!abreCarro(lane, m, placa) || q(lane).piloto->recordCount() != 1) {
        limpaCarro(lane, placa);
        emit changed();
        aviso->texto = kNaoEncontradoAleatorio;
        return false;
    }
    leCarro(lane);
    // The category comes from the inscription row and replaces the lane's chosen category.
    // listaCateg moves the category list to it.
    s.codCateg = q(lane).piloto->integer(QStringLiteral("COD_CATEGORIA"));
    l.listaCateg = s.codCateg;
    abreResultados(lane);
    const lanes::Categoria categ = lanes::leCategoria(m_dm->database(), s.codCateg);
    aplicaRegras(lane, categ);
    l.categ = categ.sigla + QStringLiteral(" - ") + categ.categoria;
    abreInscritos(lane);
    // The filtered minimum is used here too, as in Normal mode.
    s.tempoMin = regras(lane, categ).tempoMinimo;
    mostraTempoMinimo(lane, s.tempoMin);
    s.txtPainel = categ.txtPainel;
    // The category text goes out first without the number, and again with the number after the hub
    // sequence, on either lane.
    enviaPainel(lane, false, placa);
    // On lane B this sends nothing while lane A has a category.
    enviaArvore(lane);
    posicao(lane);
    const bool temBateria = propoeBateria(lane);
    enviaSequencia(lane, m);
    enviaPainel(lane, true, placa);
    melhorTempoEDial(lane);
    emit changed();
    proximoCampo(lane, temBateria);
    return true;
}

void LaneEntry::proximoCampo(QChar lane, bool temBateria)
{
    if (!temBateria)
        emit focoBateria(lane);
    else if (lane == QLatin1Char('A'))
        emit focoPlacaB();
}

// Code 0 means the picker returned nothing, so the lane is left as it was.
void LaneEntry::categoriaDialogo(QChar lane, int codCateg)
{
    // The picker and the list choose a category the same way: its rules,
    // its scoreboard text and the tree.
    if (codCateg != 0)
        categoriaLista(lane, codCateg);
}

void LaneEntry::categoriaLista(QChar lane, int codCateg)
{
    // The category is read inside its own transaction. A vanished category returns before any lane
    // field changes.
    store::Transacao t(m_dm->database());
    const lanes::Categoria c = lanes::leCategoria(m_dm->database(), codCateg);
    if (!c.existe)
        return;
    LaneData &s = this->lane(lane);
    LaneLabels &l = labels(lane);
    // The lane's own fields are set before the duel check, so the comparison sees its new
    // category.
    s.codCateg = codCateg;
    s.mataMata = c.mataMata;
    l.listaCateg = codCateg;

    // A duel needs the same elimination category on both lanes.
    const bool eliminacao = c.mataMata == QLatin1String("A") || c.mataMata == QLatin1String("S");
    // Suppose both lanes hold category 7 with mataMata "A": the light turns green and mataMata
    // becomes "S". If lane B is still on category 5, it becomes "N".
    const bool verde = eliminacao && m_a->mataMata == m_b->mataMata && m_a->codCateg == m_b->codCateg;
    mataMata = verde ? QStringLiteral("S") : QStringLiteral("N");
    emit mataMataLuz(verde);

    l.categ = c.sigla + QStringLiteral(" - ") + c.categoria;
    abreInscritos(lane);
    aplicaRegras(lane, c);
    // Here the category's own minimum is taken even for a duel or list category, unlike a look-up,
    // which takes the filtered rules' value.
    s.tempoMin = c.tempoMinimo;
    mostraTempoMinimo(lane, s.tempoMin);
    // Both lanes' scoreboards and hub readers get the category's text.
    s.txtPainel = c.txtPainel;
    // The commit comes before sending, so the hub and controller messages go out after the reads
    // have ended.
    t.commit();
    send(hub::category(lane, s.txtPainel));
    if (m_queue)
        m_queue->enqueue(cmd::categoryText(lane, s.txtPainel), cmd::kLaneEntryGapMs);
    enviaArvore(lane);
    emit changed();
}

// Only the heat label and one hub message change, and no changed() is emitted.
void LaneEntry::bateriaEscolhida(QChar lane, const QString &bateria)
{
    labels(lane).bateria = bateria;
    send(hub::heat(lane, bateria));
}

// Puts the last saved lane B car on lane A and the lane A car on lane B, with their numbers in the
// car boxes, and sets trocouLado to "s". Categories stay on their lanes.
void LaneEntry::trocaPista()
{
    m_a->codVeiculo = ultVeiculoB;
    m_b->codVeiculo = ultVeiculoA;
    m_la.placa = ultPlacaB;
    m_lb.placa = ultPlacaA;
    trocouLado = QStringLiteral("s");
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        const int cod = lane(l).codVeiculo;
        // leCarro runs only when the code finds a row in the championship. The runs grid reopens
        // either way.
        if (abreCarro(l, Busca::PorCodigo, QString(), cod))
            leCarro(l);
        abreResultados(l);
    }
    emit placasMudaram();
    emit changed();
}

// Clears both lanes' cars, best times, dials, heats and places and sets trocouLado to "n".
// Categories, rules, minimum times and panel texts stay, and the inscribed lists reopen.
void LaneEntry::novaLargada()
{
    trocouLado = QStringLiteral("n");
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        LaneData &s = lane(l);
        s.codVeiculo = 0;
        s.melhorPista = 0;
        s.dial = 0;
        s.placa.clear();
        s.piloto.clear();
        s.veiculo.clear();
        s.celular.clear();
        s.noShark.clear();
        LaneLabels &lb = labels(l);
        lb.placa.clear();
        lb.piloto.clear();
        // Each pair gets its own heats: a value left from the last pair
        // would be stored unseen. Nor does the last car's vehicle, phone or
        // place stay on an empty lane.
        lb.bateria.clear();
        lb.pos.clear();
        lb.tmpDial = QStringLiteral("0.000");
        lb.melhorTempo = QStringLiteral("0.000");
        abreInscritos(l);
        q(l).resultPiloto->close();
        q(l).piloto->close();
    }
    emit placasMudaram();
    emit changed();
}

// Only the query and the car label go; codVeiculo and the other car fields stay, so a save still
// sees the car.
void LaneEntry::fechaCarro(QChar lane)
{
    q(lane).piloto->close();
    labels(lane).piloto.clear();
    emit changed();
}

// The codes come from the lane data and the numbers from the console. Only open runs grids reopen,
// so a lane cleared by limpaCarro or novaLargada stays closed.
void LaneEntry::salvou(const QString &placaA, const QString &placaB)
{
    ultVeiculoA = m_a->codVeiculo;
    ultVeiculoB = m_b->codVeiculo;
    ultPlacaA = placaA;
    ultPlacaB = placaB;
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')})
        if (q(l).resultPiloto->isOpen())
            abreResultados(l);
    emit changed();
}

void LaneEntry::preenche(SaveRequest &r) const
{
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        const LaneData &s = lane(l);
        const LaneLabels &lb = labels(l);
        SaveLane &out = r.lane(l);
        out.codVeiculo = s.codVeiculo;
        out.codCateg = s.codCateg;
        out.tempoMin = s.tempoMin;
        out.placa = lb.placa;
        out.bateria = lb.bateria;
        out.posicao = lb.pos;
        out.piloto = s.piloto;
        out.veiculo = s.veiculo;
        out.noShark = s.noShark;
        // The list mark goes to the save only when the lane's category carries rules; otherwise it
        // is empty.
        out.lista = s.temRegras ? s.lista : QString();
    }
    // The pair's duel flag goes with lane A's own elimination kind.
    r.mataMata = mataMata;
    r.mataMataA = m_a->mataMata;
}
