#pragma once
// The lane entry of the console: each lane's category, the car looked up by
// its number in one of three modes (normal, training heat, random
// category), its previous runs, its place in the category ranking, its best
// track time and the dial-in, the heat, and the lane swap. It fills the
// lane state that the recording reads, sends the scoreboard texts and tree
// mode to the controller and the car sequence to the hub.
//
// No widget here: the window mirrors labels() after changed() and binds its
// grids to the queries.

#include "LaneQueries.h"
#include "LaneState.h"
#include "TreeSetting.h"

#include <QObject>

class CommandQueue;
class NamedQuery;
struct SaveRequest;
class TDM;

class LaneEntry : public QObject {
    Q_OBJECT
public:
    LaneEntry(TDM *dm, CommandQueue *queue, QObject *parent = nullptr);

    LaneData &lane(QChar lane) { return lane == QLatin1Char('B') ? *m_b : *m_a; }
    const LaneData &lane(QChar lane) const { return lane == QLatin1Char('B') ? *m_b : *m_a; }
    // Works on lane data kept elsewhere (the console's lane panels), so that
    // the start sequence and the lane entry read and write the same values.
    void useLanes(LaneData *a, LaneData *b)
    {
        *a = *m_a;
        *b = *m_b;
        m_a = a;
        m_b = b;
    }
    // The controller's tree as the station last set it (the link's; a
    // private one until given).
    void useTree(TreeSetting *tree) { m_tree = tree; }

    LaneLabels &labels(QChar lane) { return lane == QLatin1Char('B') ? m_lb : m_la; }
    const LaneLabels &labels(QChar lane) const { return lane == QLatin1Char('B') ? m_lb : m_la; }

    QString mataMata = QStringLiteral("N");   // "S": a duel on both lanes
    QString trocouLado = QStringLiteral("n");
    QString lblDial;                           // "DialAuto: " + DIAL_AUTO
    // The last saved pair, for the lane swap.
    int ultVeiculoA = 0;
    int ultVeiculoB = 0;
    QString ultPlacaA;
    QString ultPlacaB;

    // Per lane: the car (qryPilotoA), its runs in the category (qryResultPilotoA,
    // grid DBGrid1) and the category's inscribed cars (qryPilotosCategA, DBGrid2).
    NamedQuery *qryPiloto(QChar lane) const;
    NamedQuery *qryResultPiloto(QChar lane) const;
    NamedQuery *qryPilotosCateg(QChar lane) const;

    // The car box takes digits and Backspace only; Enter runs the look-up.
    static bool teclaAceita(QChar key);
    // rgCatAleat item 0 "SIM" is the random-category mode; otherwise a heat
    // text "T" is a training heat.
    static lanes::Busca modo(int rgCatAleatItem, const QString &bateria);

    // Enter in edtPlacaA / edtPlacaB. Returns false when the look-up refused
    // the number (the message has been shown and the lane is as it was).
    bool buscaCarro(QChar lane, const QString &placa, int rgCatAleatItem, const QString &bateria);
    // btnSelCatAClick after the category picker returned a code (0: nothing).
    void categoriaDialogo(QChar lane, int codCateg);
    // DBLBoxCatACloseUp: the list's chosen category.
    void categoriaLista(QChar lane, int codCateg);
    // cbBateriaASelect.
    void bateriaEscolhida(QChar lane, const QString &bateria);
    // btnTrocaPistaClick: the last saved pair again, on exchanged sides.
    void trocaPista();
    // "Nova Largada": the cars, best times and dials go; categories stay.
    void novaLargada();
    // "Cancelar": the lane's car record closes (the car stays on the lane).
    void fechaCarro(QChar lane);
    // After a save: the pair to swap, and the refreshed run lists.
    void salvou(const QString &placaA, const QString &placaB);
    // What the lanes hand to the save: cars, categories, rules, the car
    // boxes, heats and positions. The console adds the run values, the
    // status labels, the penalties and the event.
    void preenche(SaveRequest &r) const;
    // The vehicle register closed: the lane's inscribed cars again.
    void recarregaInscritos(QChar lane);

signals:
    void hubMessage(const QString &message);
    // Labels, state or the duel light changed: the window mirrors them.
    void changed();
    void focoPlacaB();
    // The lane's heat could not be proposed: the operator types it there.
    void focoBateria(QChar lane);
    // The car boxes' texts were set here (lane swap, new run); only then do
    // they go to the boxes, never over what the operator is typing.
    void placasMudaram();
    void mataMataLuz(bool verde);

private:
    struct Queries {
        NamedQuery *piloto;
        NamedQuery *resultPiloto;
        NamedQuery *pilotosCateg;
    };
    Queries &q(QChar lane) { return lane == QLatin1Char('B') ? m_qb : m_qa; }
    const Queries &q(QChar lane) const { return lane == QLatin1Char('B') ? m_qb : m_qa; }

    struct Aviso {
        QString texto;
        bool alerta = false;  // a warning rather than a notice
    };
    bool busca(QChar lane, const QString &placa, int rgCatAleatItem, const QString &bateria, Aviso *aviso);
    int codEvento() const;
    int codCampeonato() const;
    bool abreCarro(QChar lane, lanes::Busca modo, const QString &placa, int codVeic = 0);
    void leCarro(QChar lane);
    void abreResultados(QChar lane);
    void abreInscritos(QChar lane);
    void aplicaRegras(QChar lane, const lanes::Categoria &c);
    void mostraTempoMinimo(QChar lane, double tempoMin);
    void enviaPainel(QChar lane, bool comPlaca, const QString &placa);
    void posicao(QChar lane);
    void enviaSequencia(QChar lane, lanes::Busca modo);
    // The car's next heat in this event and category; false (and empty)
    // when the heat list has no such heat.
    bool propoeBateria(QChar lane);
    // Where the focus goes after a look-up: the heat when it is empty, else
    // lane B's car box after lane A.
    void proximoCampo(QChar lane, bool temBateria);
    void enviaArvore(QChar lane);
    // A look-up that found nothing: no earlier car's data stays on the lane.
    void limpaCarro(QChar lane, const QString &placa);
    void melhorTempoEDial(QChar lane);
    void send(const QString &message) { emit hubMessage(message); }

    TDM *m_dm;
    CommandQueue *m_queue;
    LaneData m_ownA, m_ownB;
    LaneData *m_a = &m_ownA;
    LaneData *m_b = &m_ownB;
    LaneLabels m_la, m_lb;
    Queries m_qa{}, m_qb{};
    TreeSetting m_ownTree;
    TreeSetting *m_tree = &m_ownTree;
};
