#pragma once
// What the time images show, read from the stored runs: the two cars that
// ran side by side (paired by date and a time within 5 s, one per lane),
// their marks, the split driver name, and where the pictures go.

#include "RunTimes.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

namespace images {

// One stored run with what a strip shows of it.
struct Corrida : tempos::Tempos {  // a null time stays empty on the picture
    int codigo = 0;
    QDate data;
    QTime hora;
    QString lado;       // LADO_PISTA
    QString status;
    QString bateria;
    QString piloto, placa, categoria, sigla;
    int dialMs = 0;     // DIAL: the handicap delay of the lane's tree
};

struct Faixa {
    QDate data;      // of the run the strip was made for
    QTime hora;
    bool temA = false, temB = false;
    Corrida a, b;    // lane A ("Esquerda"), lane B ("Direita")
    bool ganhaA = false, ganhaB = false;
    bool queimaA = false, queimaB = false;
    bool descA = false, descB = false;
};

// The runs of an event a strip can be made from (shark-tank copies left
// out), in the order they were stored. With a time, only the runs of that
// date and within 5 s of it (what one save's strip needs).
QVector<Corrida> corridasDoEvento(const QSqlDatabase &db, int codEvento);
QVector<Corrida> corridasPerto(const QSqlDatabase &db, int codEvento, const QDate &data, const QTime &hora);

// The strip of run r: each lane's first run (by code) of the same date,
// strictly within 5 s of r's time and over 3 s of total, with its marks.
Faixa faixaDe(const QVector<Corrida> &corridas, const Corrida &r);

QString primeiroNome(const QString &piloto);
QString ultimoNome(const QString &piloto);  // empty for a one-word name
QString legendaCategoria(const Corrida &c); // "CATEGORIA | B: 1"
QString valorTempo(const QVariant &v);      // "####0.000", empty when null
QString valorVelocidade(const QVariant &v); // "##0.0", empty when null

// "imgTempCcarro/" in the program folder, and the event's folder in it.
QString pastaAoVivo();
QString pastaFaixas(int codEvento, const QString &evento);
// "05032024-200100 #12 - PRO x #34 - PRO.png": the run's date and time
// digits, then each lane found.
QString nomeFaixa(const Faixa &f);

// The cards: "img/<championship>/<event>/<category>/" and "<car>.jpg".
QString pastaCartoes(int codCampeonato, int codEvento, const QString &sigla);
QString nomeCartao(const QString &placa);
// The vehicle photo, "fotos/<championship>/<vehicle>.jpg".
QString fotoVeiculo(int codCampeonato, int codVeiculo);

// What a card shows.
struct Cartao : tempos::Tempos {
    QString campeonato, evento;
    QDate data;
    QString piloto, placa, veiculo, sigla, categoria;
    bool temCorrida = false;
};
// The vehicle's best valid run of that event and category by track time.
void melhorCorrida(const QSqlDatabase &db, int codEvento, int codCategoria, int codVeiculo, Cartao *c);

}  // namespace images
