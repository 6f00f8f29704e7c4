#pragma once
// The live page's finished pairs of the event on the lanes, newest first.
// Two sources tell them: the hub, the moment the station saves a pair (with
// the places before and after the run), and the site's store, for a page
// opened mid-event, which sees the night so far. A pair both know is shown
// once, as the store holds it: that copy carries the race direction's
// corrections.
//
// The list goes in the live frame every open page gets, so it is bounded in
// pairs and in bytes; the rest of the night is on the event's page.

#include "RaceBoard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

namespace site {

struct PistaFeita {
    QString numero, piloto, categoria, status, bateria;
    QString posicao, posAnterior;  // "3º"; empty when not known
    double total = 0;              // s; 0 without a time
    int dialMs = 0;                // the delay the lane's tree held; 0 when none or not known
    bool desclassificado = false;
    bool vencedor = false;
    double melhora = 0;  // s taken off the car's best of the event; 0: no new best
    bool breakout = false;  // a handicap run quicker on the track than its dial-in
    int codigo = 0;      // the run's code in the store; 0 when only the hub told it

    bool temCarro() const { return !numero.isEmpty() || !piloto.isEmpty(); }
    bool queimou() const { return status == QLatin1String("Queimou"); }
    bool limpa() const;
};

struct ParFeito {
    PistaFeita pistas[2];  // 0: left (A), 1: right (B)
    // What a pair is known by in both sources: its cars and their totals in
    // whole milliseconds, whichever lane each one ran on.
    QString chave() const;
};

// A run as the store holds it, for the replay of the event's places.
struct CorridaFeita {
    int codigo = 0, codVeiculo = 0, codCategoria = 0;
    QString numero, piloto, categoria, lado, status, bateria, data, hora;
    double total = 0;
    bool desclassificado = false;
    QVariant tpista, dial;  // track time; the delay the lane's tree held (null: none)
    bool handicap = false;  // its class runs the handicap tree
};

class Finalizadas {
public:
    static constexpr int kMaxPares = 30;
    // The list's share of the frame: other processes of a hosted site get
    // the frame through the database's notices, which stop at 8,000 bytes.
    static constexpr int kMaxBytes = 4500;

    // The pair the station has just saved, as the board holds it.
    void salvou(const RaceSnapshot &r);
    // The event's runs the store holds, in the order they were raced
    // (replaces what an earlier reading gave), and where its page is.
    void doBanco(const QList<CorridaFeita> &corridas, int conta, int evento);
    // Another event is on the lanes.
    void limpa();

    // {"c":..,"e":..,"pares":[newest first]}; c and e only when the store
    // knows the event.
    QJsonObject json() const { return m_json; }
    const QList<ParFeito> &pares() const { return m_lista; }  // newest first

    // The store's runs paired as they were raced, with places before and
    // after each run, new bests and winners. Oldest first.
    static QList<ParFeito> pareia(const QList<CorridaFeita> &corridas, QHash<QString, double> *melhores);

private:
    void recompoe();

    QList<ParFeito> m_banco, m_hub;     // oldest first
    QHash<QString, double> m_melhores;  // car number -> best total of the event, after the store's runs
    int m_conta = 0, m_evento = 0;
    QList<ParFeito> m_lista;
    QJsonObject m_json;
};

// The pair's winning margin ("0,123"): empty unless one clean run beat another.
QString margem(const ParFeito &p);

}  // namespace site
