#pragma once
// The texts the station puts on its message hub. Each message is a key, ":",
// a value and the end mark "@"; the console only decides when to send, these
// functions decide what goes on the wire.

#include <QChar>
#include <QString>
#include <QStringList>

namespace hub {

// Fixed messages that carry no value of their own.
inline const QString kAlinhar = QStringLiteral("Alinhar:s@");
inline const QString kStop = QStringLiteral("Stop:s@");
inline const QString kLargadaS = QStringLiteral("Largada:s@");
inline const QString kLargada = QStringLiteral("Largada@");
inline const QString kPistaFechada = QStringLiteral("Pista_Fechada:s@");

// Status texts the messaging sender writes, one chunk each and without end mark.
inline const QString kSenderConnected = QStringLiteral("EnviaWhats:Conectado");
inline const QString kSenderDisconnected = QStringLiteral("EnviaWhats:Desconectou");

// key + ":" + value + "@". A value never carries "@" on the wire: every client
// cuts the stream there, so one typed into a name would split the message and
// glue its tail to the next one. It is left out of the value.
QString message(const QString &key, const QString &value);

// "cat" + 'A' -> "catA"
QString laneKey(const QString &base, QChar lane);

// The scoreboard text of a category as the hub carries it: its first 9 characters.
QString categoryText(const QString &txtPainel);

QStringList greeting(const QString &campeonato, const QString &evento, const QString &local);
QString nova(const QString &ladoPista);
QString category(QChar lane, const QString &txtPainel);
QString phone(QChar lane, const QString &celular);   // digits only
QString heat(QChar lane, const QString &bateria);
QString jumpStart(QChar lane);                       // "statusA:Queimou@"
QString valid(QChar lane);                           // "statusA:Valido@"
QString disqualified(QChar lane);                    // "DesclassA:s@"
QString position(QChar lane, const QString &lblPos); // "posA:2º@"
QString saved(const QString &ladoPista);             // "salvou:D@"

// The winner at the controller's "fim": the smaller total wins, equal totals
// name nobody (empty text).
QString winner(double tfinalA, double tfinalB);

// A measured value as shown on screen, keyed by the controller's field:
// "R" reaction, "P" 60 ft, "L" and "C" intermediate points, "TP" track,
// "V" final speed, "VB"/"VC" intermediate speeds, "F" total.
QString value(const QString &field, QChar lane, const QString &shown);

// What the lane entry knows about the car when its number is confirmed.
struct CarInfo {
    QString txtPainel;  // the lane's category scoreboard text
    QString placa;      // car number
    QString piloto;
    QString veiculo;
    QString posicao;    // text of lblPosA / lblPosB before this run
    QString celular;    // as registered; only its digits are sent
    QString bateria;    // text of the lane's heat box
};

enum class LookupMode { Normal, RandomCategory, Training };

// The messages of one confirmed car number, in the order they are sent.
QStringList carSequence(LookupMode mode, QChar lane, const CarInfo &car);

}  // namespace hub
