#pragma once
// The site's own database through Qt SQL: SQLite in the data folder, or a
// PostgreSQL server named in the folder's "site.ini" for a hosted site that
// serves many events. Tables carry the station's names and codes, split by
// the station database they came from ("fonte": an account's database,
// known by its identity BASE, or the account's posts of the design's form).
// A public page knows a database only by the site's own number for it
// (c= in the addresses), never by the account's name. A run's replaced
// copies are kept, so its pages can tell what was corrected.

#include "Ranking.h"
#include "RunTimes.h"
#include "SitePosts.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace site {

struct CorridaFeita;

struct ConfigBanco {
    QString driver = QStringLiteral("QSQLITE");  // or QPSQL
    QString arquivo;                             // SQLite file
    QString host, banco, usuario, senha;
    int porta = 5432;
};

// "site.ini" of the data folder: a [postgresql] group with host, porta,
// banco, usuario and senha selects PostgreSQL; otherwise SQLite "site.db".
ConfigBanco leConfig(const QString &pasta);

// `conta` in these records is the site's number for the posting database.
struct EventoResumo {
    int conta = 0, codigo = 0;
    QString evento, local;
    QDate data;
};
struct CampeonatoResumo {
    int conta = 0, codigo = 0;
    QString campeonato, patrocinador, detalhes;
    QList<EventoResumo> eventos;  // latest first
};
// CATEGORIA.TREE_MODE of a handicap class.
inline constexpr int kTreeHandicap = 2;

struct EventoPagina {
    bool achado = false;
    bool temChave = false;  // its list (round area) was published: the page links to it
    int conta = 0, codigo = 0, codCampeonato = 0;
    QString campeonato;
    classif::Evento ev;  // ev.comprimento: COMPRIMENTO_PISTA, 0 when not sent
    int parcial01 = 0, parcial02 = 0;  // the sensor distances, m; 0 when not sent
};
struct CarroCorrida : tempos::Tempos {
    int codigo = 0, codVeiculo = 0;
    QString categoria, bateria, lado, status, hora;
    QVariant tpenalizacao;
    QString alterado;  // "yyyy-MM-dd hh:mm:ss" of the revision, empty when not sent
    QString motivo;    // the race direction's reason for the status
    QList<CarroCorrida> anteriores;  // copies this one replaced, oldest first
    int codCategoria = 0, codEvento = 0;
    QDate data;
    QVariant dial;          // the delay a handicap pair's tree held this lane, s
    bool handicap = false;  // raced in a handicap class
    bool vale = false;      // the run its category's classification counts
};
// One event of a car's championship: its best run there.
struct EventoHistorico {
    int codEvento = 0;
    QString evento;
    QDate data;
    double valor = 0;      // the ranking value of its best run (total, or speed in a rolling start)
    CarroCorrida melhor;   // that run
};
// The car's next duel of the event's list, when it has one to race.
struct ProximoDuelo {
    QString duelo;       // "ROD2 3X4"
    int rodada = 0, adversario = 0;
    QString numero, piloto;  // the opponent's
    QString texto;       // "ROD2 3X4 contra #12 NOME"; empty: none
};
struct CarroPagina {
    bool achado = false;
    ProximoDuelo proximo;
    QString placa, veiculo, piloto, cidade, equipe, detalhes;
    QList<CarroCorrida> corridas;
    bool lancada = false;              // its championship ranks by speed
    QList<EventoHistorico> historico;  // its events of the championship, oldest first
};
// The car on the other lane of the same start.
struct Adversario {
    bool achado = false;
    QString placa, piloto, veiculo;
    CarroCorrida corrida;
    QVariant dialIn;
};
// A car the search found, with the label its page's link shows.
struct CarroAchado {
    int codigo = 0;
    QString placa, piloto, veiculo;
    QString rotulo() const { return QLatin1Char('#') + placa + QLatin1Char(' ') + piloto + QStringLiteral(" | ") + veiculo; }
};
struct CorridaPagina {
    bool achado = false;
    EventoPagina evento;
    QString placa, piloto, veiculo;
    CarroCorrida corrida;
    Adversario adversario;
    // A handicap pair: either class is one, or a lane's tree held a delay.
    bool handicap = false;
    QVariant dialIn;  // handicap: the car's best track time of the event before this run
};

class SiteStore {
public:
    // Novo: the site now holds the posted copy (a first one, or a newer
    // revision); Existe: it already held this one or a newer one.
    enum class Resultado { Novo, Existe };

    // Opens and creates the tables when missing; false with *erro otherwise.
    bool abre(const ConfigBanco &config, const QString &nomeConexao, QString *erro);
    ~SiteStore();
    QSqlDatabase db() const;

    // The site's number for each accepted account, made on first sight.
    // Throws VelardaError.
    int conta(const QString &nome);

    // Stores a checked post under the account's number, in the database the
    // post names; synced to disk when it returns. Throws VelardaError.
    Resultado grava(int conta, const Registro &r);
    // The site's number for one database of an account, made on first sight.
    int fonte(int conta, const QString &base);

    QList<CampeonatoResumo> campeonatos();
    EventoPagina evento(int conta, int codigo);
    QList<classif::Categoria> classificacao(const EventoPagina &e);
    CarroPagina carro(int conta, int codEvento, int codVeiculo);
    CorridaPagina corrida(int conta, int codigo);
    // Vehicles of the event's championship with this car number (upper case, no "#").
    // Spaces, "+" (a form's space) and "#" around or inside the number are ignored.
    QList<CarroAchado> busca(const EventoPagina &e, const QString &numero);
    static QString numeroBusca(const QString &texto);

    // The slip's and the car page's further data: the opponent, the dial-in,
    // the runs that count, the car's other events.
    void completaCorrida(CorridaPagina &p);
    void completaCarro(const EventoPagina &e, int codVeiculo, CarroPagina &p);

    int contagem(const QString &tabela);

    // The live page's event in the store, by the names the hub gives: the
    // site's number for its database and its code; {0, 0} when not held.
    QPair<int, int> eventoAoVivo(const QString &campeonato, const QString &evento, const QString &local);
    // The event's runs in the order they were raced, for the finished pairs.
    QList<CorridaFeita> corridasFeitas(int conta, int evento);
    // The site's number for a station database known by its identity that
    // holds run `codigo` (the kiosk's ticket knows no other); 0 when none.
    int contaDaBase(const QString &base, int codigo);

private:
    void atualizaTabelas(const QSqlDatabase &db);
    QList<CarroCorrida> corridas(const QString &onde, const QVariantList &valores);

    QString m_conexao;
};

}  // namespace site
