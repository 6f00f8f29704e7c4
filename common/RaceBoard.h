#pragma once
// The race as the hub tells it: championship and event, and for each lane the
// car, its driver and every value as it arrives, up to the saved result.

#include "HubStream.h"

#include <QString>

struct LaneRun {
    QString categoria, numero, piloto, carro, posAnterior, celular, bateria;
    QString reacao, t60, t50, t100, pista, velocidade, velParc1, velParc2, total;
    QString status, posicao;
    bool desclassificado = false;
    bool ganhaEstacao = false;  // the station named this lane at the end of the run
    bool vencedor = false;      // the pair's outcome as it stands (RunOutcome)

    bool hasCar() const { return !numero.isEmpty() || !piloto.isEmpty(); }
};

struct RaceSnapshot {
    QString campeonato, evento, local;
    QString ladoPista;  // side of the timing booth, "E" or "D"
    QString fase;       // last start phase announced
    LaneRun lanes[2];   // 0 = A (left), 1 = B (right)
};

// A total as the station shows it ("12,345", or "1:02,345" from a minute
// on) in seconds; 0 when it is no time.
double totalDoTexto(const QString &text);

class RaceBoard {
public:
    enum class Change { None, Race, Lane, Saved, SenderStatus, Unknown };

    // Applies one message; Saved means the run was just stored by the station
    // and snapshot() holds its result.
    Change apply(const HubItem &item);
    const RaceSnapshot &snapshot() const { return m_race; }

private:
    void decideVencedor();

    RaceSnapshot m_race;
};
