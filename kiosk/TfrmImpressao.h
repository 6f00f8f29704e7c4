#pragma once
// The kiosk's ticket: one run of one driver on the roll printer, with the
// event's logo on top and, for the first heat, the QR code that leads to the
// online times.

#include "Report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QTime>
#include <QVariant>

namespace kiosk {

class TDM;

// What one ticket prints, read from the data module's current rows.
struct DadosTicket {
    // event (qryEvento)
    QString campeonato, evento, local, link;
    int parcial01 = 0, parcial02 = 0, comprimentoPista = 0;
    QImage logo;   // null when the event has none (or it is not a picture)
    QImage qr;
    // The run's own page on our results site; empty when no site address is
    // configured or the database has no identity (it never published).
    QString linkCorrida;
    // vehicle (qryPiloto)
    QString placa, piloto, apelido, veiculo, equipe;
    // run (qryResultados); a time that was not measured is null
    QString categoria, bateria, lado, status;
    QDate data;
    QTime hora;
    QVariant reacao, tpes, t50, t100, tpista, tfinal, velFinal;

    static DadosTicket from(const TDM &dm);
};

namespace ticket {

extern const char *const kFornecedor;  // " Equipamentos de Zezavazazevod"
extern const char *const kContato;
extern const char *const kSite;

// "#12 JOAO SILVA (ZEZE)"; a one-word name stands alone, without the number.
QString linhaNome(const QString &piloto, const QString &placa, const QString &apelido);
// "GOL GTI - EQUIPE RAIO"; a team name under three letters is left out.
QString linhaCarro(const QString &veiculo, const QString &equipe);
// Between 60 ft and the first split point, and between it and the finish.
// A split with a point that was not timed is 0.
double primeiraParcial(const QVariant &t100, const QVariant &tpes);
double segundaParcial(const QVariant &tpista, const QVariant &t100);
// "0.000" in the regional form (decimal comma); empty for a null value.
QString tempo(const QVariant &seconds);
QString velocidade(const QVariant &kmh);

// Our results site's address, "http(s)://host[:port][/path]" without the
// last "/": the station's publishing address in web.ini (the kiosk's program
// folder: the station's, on its computer), else the event's results link
// when it is our site's event page ("…/evento?c=1&e=5"). Empty otherwise.
QString enderecoSite(const QString &webIni, const QString &linkEvento);
// The run's page on that site, known by the database's identity and the
// run's code, both the kiosk's own; empty when anything is missing.
QString linkCorrida(const QString &endereco, const QString &identidade, int codigo);

}  // namespace ticket

class TfrmImpressao {
public:
    enum class BlocoQr { Nenhum, Imagem, Link, Corrida };

    explicit TfrmImpressao(const DadosTicket &d) : m_d(d) {}

    bool comLogo() const { return !m_d.logo.isNull(); }
    // With our site's address, every ticket's code opens its own run there.
    // Otherwise heat "1" only: the event's stored QR picture first; an event
    // that has a results link but no picture gets a code made from the link.
    BlocoQr blocoQr() const;

    rpt::Report report() const;
    rpt::Document document() const { return report().layout(); }

private:
    DadosTicket m_d;
};

}  // namespace kiosk
