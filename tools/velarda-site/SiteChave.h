#pragma once
// The list (the round area of an event), the notes of its duels decided by
// W.O. or by hand, and the call list of the lanes, as our own stations post
// them and the site keeps them per station database, revision by revision.
// The rules that read the row are the station's own (RegrasRodada).

#include "RegrasRodada.h"
#include "SitePosts.h"
#include "SiteStore.h"

#include <QHash>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QVector>

namespace site::chave {

// The three kinds of post, their tables made when missing.
QList<Especie> especies();
void criaTabelas(const QSqlDatabase &db);

struct Carro {
    QString placa, piloto, veiculo;
};

struct Duelo {
    int rodada = 0, primeira = 0;  // "ROD2 3X4": 2, 3
    QString nome;
    int carro1 = 0, carro2 = 0;    // the upper and the lower place
    int vencedor = 0;              // 0 while undecided
    rodadas::Modo modo = rodadas::Modo::Pendente;
};

struct Chave {
    bool achado = false;            // the event has a list with an initial rank
    EventoPagina evento;
    QHash<QString, int> linha;      // the row: column name (upper case) → car code
    QVector<rodadas::Nota> notas;
    QHash<int, Carro> carros;       // every car the row names

    rodadas::Posicoes rank() const { return rodadas::posicoes(linha, rodadas::prefixoRank()); }
    rodadas::Posicoes posicoes(int rodada) const { return rodadas::posicoes(linha, rodadas::prefixoRodada(rodada)); }
    rodadas::Posicoes final() const { return rodadas::posicoes(linha, rodadas::prefixoFinal()); }
    // The round's duels with a car on both places, in the order they race.
    QVector<Duelo> duelos(int rodada) const;
};

// The event's list; achado false when it has none.
Chave le(const QSqlDatabase &db, const EventoPagina &e);
// Whether the event has a list to link to.
bool temChave(const QSqlDatabase &db, int fonte, int codEvento);

// The car's first undecided duel of the list, and its opponent.
ProximoDuelo proximo(const Chave &c, int codVeiculo);

// The waiting pairs of the event whose call list changed last, for the live
// page: each {duelo, a: {numero, piloto, categoria}, b: {…}}.
QJsonArray filaAoVivo(const QSqlDatabase &db);

}  // namespace site::chave
