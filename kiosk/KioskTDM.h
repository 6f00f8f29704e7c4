#pragma once
// The kiosk's data module: its own connection and three queries. The kiosk
// only reads: every statement here is a SELECT and no query has an update
// table, so an edit through them is refused by NamedQuery itself. (Qt's
// Firebird driver starts its transactions with the engine's default
// parameters and offers no read-only switch.)

#include "NamedQuery.h"

#include <QObject>
#include <QString>

namespace kiosk {

class TDM : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kConnection = "kiosk";
    static constexpr int kInitialCount = 5;   // newest vehicles shown at start
    static constexpr int kSearchCount = 50;
    static constexpr int kMaxNumero = 8;      // PLACA is VARCHAR(8)

    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Opens the database named by the line (the discovery's line 1), the
    // event and the vehicle list as it was last asked for (the newest
    // vehicles the first time), back on the vehicle that was current.
    // Throws VelardaError; the line is kept, so a later comReconexao() can
    // try again.
    // A station on this very computer without a Firebird server of its own
    // (a demo, one computer alone) is reached through its file, which is
    // right here.
    void conectar(const QString &databaseLine);

    // The event the main station runs, as it told the discovery (0: it did
    // not say). The kiosk serves that event; without one, the newest by date
    // and then by code. True when the event shown changed.
    bool setEventoPrincipal(int codigo);
    int eventoPrincipal() const { return m_eventoPrincipal; }
    QString linhaBanco() const { return m_linha; }
    bool conectado() const { return m_conectado; }
    int reconexoes() const { return m_reconexoes; }  // connections opened after the first

    // Runs a piece of database work; when it fails, the connection is opened
    // anew and the work tried once more. A kiosk stands alone in the paddock
    // all day: a station restarted or a network cable pulled must not need
    // anyone to restart it. Throws the second failure.
    void comReconexao(const std::function<void()> &work);

    // Reopens the event when the station registered a later one since: a
    // kiosk left running from one day's event into the next serves the new
    // one without a restart. True when the event changed.
    bool acompanhaEvento();

    int codEvento() const;
    int codCampeonato() const;

    // The vehicle list: the newest vehicles of any championship at start,
    // then up to 50 of the event's championship whose number contains the text.
    void abrePilotosIniciais();
    void buscaPilotos(const QString &texto);
    void fechaPilotos();
    // Reopens the runs of the current vehicle (also after every move).
    void abreResultados();

    NamedQuery *qryEvento;
    NamedQuery *qryPiloto;
    NamedQuery *qryResultados;

private:
    void fechaConsultas();
    void emTransacao(const std::function<void()> &work);

    enum class Lista { Iniciais, Busca, Fechada };
    QString m_linha;
    bool m_conectado = false;
    int m_aberturas = 0;
    int m_reconexoes = 0;
    int m_eventoPrincipal = 0;
    Lista m_lista = Lista::Iniciais;
    QString m_texto;
};

// LIKE pattern that finds the typed text anywhere in the number: the typed
// "%" and "_" are matched as themselves, never as wildcards.
QString padraoContem(const QString &texto);

}  // namespace kiosk
