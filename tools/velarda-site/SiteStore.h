#pragma once
// The site's own database through Qt SQL: SQLite in the data folder, or a
// PostgreSQL server named in the folder's "site.ini" for a hosted site that
// serves many events. Tables carry the station's names and codes, split by
// the account (timing company) they came from; a public page knows the
// account only by the site's own number for it, never by its name.

#include "Ranking.h"
#include "SitePosts.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace site {

struct ConfigBanco {
    QString driver = QStringLiteral("QSQLITE");  // or QPSQL
    QString arquivo;                             // SQLite file
    QString host, banco, usuario, senha;
    int porta = 5432;
};

// "site.ini" of the data folder: a [postgresql] group with host, porta,
// banco, usuario and senha selects PostgreSQL; otherwise SQLite "site.db".
ConfigBanco leConfig(const QString &pasta);

struct EventoResumo {
    int conta = 0, codigo = 0;
    QString evento, local;
    QDate data;
};
struct CampeonatoResumo {
    int conta = 0, codigo = 0;
    QString campeonato, patrocinador;
    QList<EventoResumo> eventos;  // latest first
};
struct EventoPagina {
    bool achado = false;
    int conta = 0, codigo = 0, codCampeonato = 0;
    QString campeonato;
    classif::Evento ev;
};
struct CarroCorrida {
    int codigo = 0;
    QString categoria, bateria, lado, status, hora;
    QVariant reacao, tpes, t50, t100, tpista, tfinal, velFinal;
};
struct CarroPagina {
    bool achado = false;
    QString placa, veiculo, piloto, cidade, equipe;
    QList<CarroCorrida> corridas;
};

class SiteStore {
public:
    enum class Resultado { Novo, Existe };

    // Opens and creates the tables when missing; false with *erro otherwise.
    bool abre(const ConfigBanco &config, const QString &nomeConexao, QString *erro);
    ~SiteStore();
    QSqlDatabase db() const;

    // The site's number for each accepted account, made on first sight.
    // Throws VelardaError.
    int conta(const QString &nome);

    // Stores a checked post under the account's number. Throws VelardaError.
    Resultado grava(int conta, const Registro &r);

    QList<CampeonatoResumo> campeonatos();
    EventoPagina evento(int conta, int codigo);
    QList<classif::Categoria> classificacao(const EventoPagina &e);
    CarroPagina carro(int conta, int codEvento, int codVeiculo);
    // Vehicles of the event's championship with this car number (upper case, no "#").
    QList<QPair<int, QString>> busca(const EventoPagina &e, const QString &numero);

    int contagem(const QString &tabela);

private:
    QString m_conexao;
};

}  // namespace site
