/*
 * Gathers one ticket's data and lays it out for the roll printer. DadosTicket::from copies the
 * current rows of the data module's event, vehicle and run queries. It also builds the run's web
 * link from the site address (web.ini, else the event's link) and the database's published
 * identity. TfrmImpressao keeps that copy, and blocoQr picks which QR block, if any, ends the
 * ticket. report() captures the data in a title band that stacks each line downward and sets the
 * band's height to the total.
 */
#include "TfrmImpressao.h"

#include "SupplierLogo.h"

#include "ErrorHook.h"
#include "Formats.h"
#include "KioskTDM.h"
#include "ProgramFolder.h"
#include "Publicacao.h"

#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

using rpt::Band;
using rpt::px;
using rpt::Style;

namespace kiosk {

namespace ticket {

const char *const kFornecedor = " Equipamentos de Zezavazazevod";
const char *const kContato = "Contato: (11) 4002-8922";
const char *const kSite = "www.kivzezavazazevod.com.br";

// Keeps the first and last words of the trimmed name: "JOAO DA SILVA", "12", "ZEZE" gives "#12
// JOAO SILVA (ZEZE)". A one-word name, or one whose first and last words match, prints alone
// without the number.
QString linhaNome(const QString &piloto, const QString &placa, const QString &apelido)
{
    const QString nome = piloto.trimmed();
    const int blank = nome.indexOf(QLatin1Char(' '));
    const QString primeiro = (blank < 0 ? nome : nome.left(blank)).trimmed();
    QString ultimo = nome;
    // Drops everything up to each space in turn, so extra inner spaces still leave the last word.
    while (ultimo.contains(QLatin1Char(' ')))
        ultimo = ultimo.mid(ultimo.indexOf(QLatin1Char(' ')) + 1);
    QString linha = primeiro == ultimo
                        ? primeiro
                        : QLatin1Char('#') + placa + QLatin1Char(' ') + primeiro + QLatin1Char(' ') + ultimo;
    const QString apel = apelido.trimmed();
    // A nickname of two characters or fewer is left out.
    if (apel.size() > 2)
        linha += QStringLiteral(" (") + apel + QLatin1Char(')');
    return linha;
}

QString linhaCarro(const QString &veiculo, const QString &equipe)
{
    // The team is checked trimmed but appended as stored.
    if (equipe.trimmed().size() < 3)
        return veiculo;
    return veiculo + QStringLiteral(" - ") + equipe;
}

namespace {
double segundos(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

double parcial(const QVariant &fim, const QVariant &inicio)
{
    const double a = segundos(fim), b = segundos(inicio);
    // A point without time would make the split the whole time (or a
    // negative one): nothing was measured between the two points.
    if (a == 0.0 || b == 0.0)
        return 0.0;
    // Example: T100 6.5 and TPES 2.1 give 4.4.
    return a - b;
}
}  // namespace

double primeiraParcial(const QVariant &t100, const QVariant &tpes) { return parcial(t100, tpes); }
double segundaParcial(const QVariant &tpista, const QVariant &t100) { return parcial(tpista, t100); }

// A null time stays blank, unlike the splits, which report() formats with commaForm even at 0.
QString tempo(const QVariant &seconds) { return seconds.isNull() ? QString() : fmt::commaForm(seconds.toDouble()); }
QString velocidade(const QVariant &kmh) { return kmh.isNull() ? QString() : fmt::speedForm(kmh.toDouble()); }

namespace {
// An http(s) address with a host, without query, fragment or last "/".
QString enderecoValido(QString t)
{
    t = t.trimmed();
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    const QUrl u(t, QUrl::StrictMode);
    if (t.isEmpty() || !u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))
        || u.host().isEmpty() || u.hasQuery() || u.hasFragment() || t.contains(QLatin1Char(' ')))
        return QString();
    return t;
}
}  // namespace

QString enderecoSite(const QString &webIni, const QString &linkEvento)
{
    // web.ini wins when it holds a valid address; an invalid or empty one falls through to the
    // event's link.
    if (QFileInfo::exists(webIni)) {
        // Read only: the station writes this file, never the kiosk.
        const QSettings ini(webIni, QSettings::IniFormat);
        const QString e = enderecoValido(ini.value(QStringLiteral("web/endereco")).toString());
        if (!e.isEmpty())
            return e;
    }
    QUrl link(linkEvento.trimmed(), QUrl::StrictMode);
    const QUrlQuery q(link);
    if (!link.path().endsWith(QLatin1String("/evento")) || !q.hasQueryItem(QStringLiteral("c"))
        || !q.hasQueryItem(QStringLiteral("e")))
        return QString();
    // Cuts exactly the characters of "/evento" and clears query and fragment, so enderecoValido
    // judges only scheme, host and path.
    link.setPath(link.path().chopped(int(qstrlen("/evento"))));
    link.setQuery(QString());
    link.setFragment(QString());
    return enderecoValido(link.toString());
}

QString linkCorrida(const QString &endereco, const QString &identidade, int codigo)
{
    // A code of zero or below counts as missing, like an empty address or identity.
    if (endereco.isEmpty() || identidade.isEmpty() || codigo <= 0)
        return QString();
    return endereco + QStringLiteral("/corrida?b=") + identidade + QStringLiteral("&r=") + QString::number(codigo);
}


}  // namespace ticket

DadosTicket DadosTicket::from(const TDM &dm)
{
    // Reads whatever row each query currently stands on.
    DadosTicket d;
    const NamedQuery *e = dm.qryEvento;
    d.campeonato = e->text(QStringLiteral("CAMPEONATO"));
    d.evento = e->text(QStringLiteral("EVENTO"));
    d.local = e->text(QStringLiteral("LOCAL"));
    d.link = e->text(QStringLiteral("LINK_TEMPOS_SITE")).trimmed();
    d.parcial01 = e->integer(QStringLiteral("PARCIAL01"));
    d.parcial02 = e->integer(QStringLiteral("PARCIAL02"));
    d.comprimentoPista = e->integer(QStringLiteral("COMPRIMENTO_PISTA"));
    // A blob that is no picture counts as no picture.
    d.logo = QImage::fromData(e->field(QStringLiteral("IMG_LOGO_EVENTO")).toByteArray());
    d.qr = QImage::fromData(e->field(QStringLiteral("IMG_QRCODE")).toByteArray());

    const NamedQuery *v = dm.qryPiloto;
    d.placa = v->text(QStringLiteral("PLACA"));
    d.piloto = v->text(QStringLiteral("PILOTO"));
    d.apelido = v->text(QStringLiteral("APELIDO"));
    d.veiculo = v->text(QStringLiteral("VEICULO"));
    d.equipe = v->text(QStringLiteral("EQUIPE"));

    const NamedQuery *r = dm.qryResultados;
    d.categoria = r->text(QStringLiteral("CATEGORIA"));
    // Trimmed because blocoQr compares it with "1" exactly.
    d.bateria = r->text(QStringLiteral("BATERIA")).trimmed();
    d.lado = r->text(QStringLiteral("LADO_PISTA"));
    d.status = r->text(QStringLiteral("STATUS"));
    QString identidade;
    try {
        identidade = publicacao::identidade(r->database());
    } catch (const VelardaError &) {
        // A database that never published has no identity: the site holds none of its runs.
    }
    // Empty whenever the address, the identity or a positive CODIGO is missing; blocoQr then falls
    // back to the heat-1 rules.
    d.linkCorrida = ticket::linkCorrida(ticket::enderecoSite(programFolder() + QStringLiteral("web.ini"), d.link),
                                        identidade, r->integer(QStringLiteral("CODIGO")));
    d.data = r->field(QStringLiteral("DATA")).toDate();
    d.hora = r->field(QStringLiteral("HORA")).toTime();
    d.reacao = r->field(QStringLiteral("REACAO"));
    d.tpes = r->field(QStringLiteral("TPES"));
    d.t50 = r->field(QStringLiteral("T50"));
    d.t100 = r->field(QStringLiteral("T100"));
    d.tpista = r->field(QStringLiteral("TPISTA"));
    d.tfinal = r->field(QStringLiteral("TFINAL"));
    d.velFinal = r->field(QStringLiteral("VEL_FINAL"));
    return d;
}

TfrmImpressao::BlocoQr TfrmImpressao::blocoQr() const
{
    if (!m_d.linkCorrida.isEmpty())
        return BlocoQr::Corrida;
    // Example: no run link, heat "2" and a stored picture give Nenhum; heat "1" with no picture
    // and an empty link also gives Nenhum.
    if (m_d.bateria != QLatin1String("1"))
        return BlocoQr::Nenhum;
    if (!m_d.qr.isNull())
        return BlocoQr::Imagem;
    return m_d.link.isEmpty() ? BlocoQr::Nenhum : BlocoQr::Link;
}

rpt::Report TfrmImpressao::report() const
{
    rpt::Report r;
    r.title = QStringLiteral("Ticket");
    r.page = rpt::PageSetup::roll80(QMarginsF(2, 2, 2, 4));
    // The band is drawn later by the layout, so the lambda holds its own copies of the data and
    // choices rather than this object.
    const DadosTicket d = m_d;
    const bool logo = comLogo();
    const BlocoQr qr = blocoQr();
    const double contentWidth = r.page.contentWidth();
    r.titleBand = [d, logo, qr, contentWidth](Band &b) {
        // The ticket column is px(265) wide and centred in the roll's content width, or flush left
        // when the content is narrower.
        const double w = px(265);
        const double x0 = std::max(0.0, (contentWidth - w) / 2);
        const Style normal = Style().size(8);
        const Style bold = Style(normal).bold();
        double y = 0;
        // full and leader draw one row at the running y and move y down by the row's height, so
        // rows stack in call order.
        auto full = [&](const QString &text, const Style &style, double h) {
            b.text(QRectF(x0, y, w, h), text, style);
            y += h;
        };
        auto leader = [&](const QString &caption, const QString &value, const Style &cap, const Style &val,
                          double h) {
            b.leader(QRectF(x0, y, w, h), caption, value, cap, Style(val).right());
            y += h;
        };

        if (logo)
            b.image(QRectF(x0 + (w - px(259)) / 2, 0, px(259), px(80)), d.logo);
        // Text starts just below the px(80) logo when there is one, else at the top.
        y = logo ? px(85) : 0;

        full(d.campeonato, Style().size(9).bold().center(), 4.4);
        full(d.evento, Style(normal).center(), 3.8);
        full(d.local, Style(normal).center(), 3.8);
        // Date and time share one row, each half the width; y is moved by hand afterwards since
        // b.text does not advance it.
        b.text(QRectF(x0, y, w / 2, 4), d.data.toString(QStringLiteral("dd/MM/yy")), normal);
        b.text(QRectF(x0 + w / 2, y, w / 2, 4), d.hora.toString(QStringLiteral("hh:mm")), Style(normal).right());
        y += 4.6;
        full(ticket::linhaNome(d.piloto, d.placa, d.apelido), Style().size(10).bold(), 4.8);
        full(ticket::linhaCarro(d.veiculo, d.equipe), normal, 3.8);
        full(QStringLiteral("CAT: ") + d.categoria, normal, 3.8);
        b.text(QRectF(x0, y, w / 2, 4), QStringLiteral("BAT: ") + d.bateria, normal);
        b.text(QRectF(x0 + w / 2, y, w / 2, 4), QStringLiteral("LADO: ") + d.lado, Style(normal).right());
        y += 4.8;

        const Style valor = Style().size(9);
        leader(QStringLiteral("REAÇÃO"), ticket::tempo(d.reacao), normal, valor, 4);
        leader(QStringLiteral("60ft"), ticket::tempo(d.tpes), normal, valor, 4);
        // A distance the event never set is left out: "M", not "0M".
        auto distancia = [](int metros) { return (metros > 0 ? QString::number(metros) : QString()) + QLatin1Char('M'); };
        leader(distancia(d.parcial01), ticket::tempo(d.t50), normal, valor, 4);
        leader(distancia(d.parcial02), ticket::tempo(d.t100), normal, valor, 4);
        leader(QString::number(d.comprimentoPista) + QLatin1Char('M'), ticket::tempo(d.tpista), bold,
               Style(valor).bold(), 4.2);
        leader(QStringLiteral("KM/H"), ticket::velocidade(d.velFinal), normal, valor, 4);
        leader(QStringLiteral("TOTAL (R+P)"), ticket::tempo(d.tfinal), Style().size(10).bold(),
               Style().size(12).bold(), 5.8);
        full(d.status, Style().size(10).bold().center(), 5);

        y += 1;
        // The splits go straight through commaForm, so an untimed point prints a zero value rather
        // than a blank.
        leader(QStringLiteral("Entre 60ft aos 100m"),
               fmt::commaForm(ticket::primeiraParcial(d.t100, d.tpes)), normal, valor, 4);
        leader(QStringLiteral("Entre 100m aos 201m"),
               fmt::commaForm(ticket::segundaParcial(d.tpista, d.t100)), normal, valor, 4);

        y += 1.5;
        // The supplier block prints on every ticket, whatever the event.
        b.image(QRectF(x0 + (w - px(256)) / 2, y, px(256), px(50)), rpt::supplierLogo());
        y += px(50) + 0.5;
        full(QString::fromUtf8(ticket::kFornecedor), Style().size(7).center(), 3.4);
        full(QString::fromUtf8(ticket::kContato), Style().size(7).center(), 3.4);
        full(QString::fromUtf8(ticket::kSite), Style().size(7).center(), 3.4);

        if (qr != BlocoQr::Nenhum) {
            y += 2;
            full(QStringLiteral("ESCANEIE O QRCODE E "), Style().size(9).bold().center(), 4.2);
            full(QStringLiteral("ACESSE OS TEMPOS ON-LINE"), Style().size(9).bold().center(), 4.2);
            const QRectF box(x0 + (w - px(255)) / 2, y + 1, px(255), px(150));
            // Imagem prints the stored picture; Link and Corrida draw a code from the event link
            // or the run's page.
            if (qr == BlocoQr::Imagem)
                b.image(box, d.qr);
            else
                b.qrCode(box, qr == BlocoQr::Corrida ? d.linkCorrida : d.link);
            y += px(150) + 1;
        }
        // The band's height is the sum of every row laid out, so it grows with the logo and the QR
        // block.
        b.height = y;
    };
    return r;
}

}  // namespace kiosk
