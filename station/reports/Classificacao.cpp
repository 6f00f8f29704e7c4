/*
 * Lays out one category's classification as an A4 report document. The category's vehicles and
 * runs are flattened into (vehicle, run) rows; each vehicle opens a group whose header shows its
 * position, identity, gaps to the leader and to the previous vehicle, and its best reaction plus
 * track time, topped by a black strip of column captions. Each run then prints as one detail line
 * in the same columns, and a dashed line closes the group. Positions and gaps come from
 * classif::marcas over each vehicle's valor, in the same order as cat.veiculos. Launched events
 * (lancada) relabel or blank the reaction, 60-foot and total columns.
 */
#include "Classificacao.h"

#include "ErrorHook.h"
#include "Formats.h"
#include "ReportConventions.h"
#include "SupplierLogo.h"

#include <cmath>

using rpt::Band;
using rpt::Style;

namespace classif {

namespace {

// Column cells of the black strip and of the run lines, in millimetres.
struct Coluna {
    double x, w;
};
// Eleven cells in the order of the enum below, each starting where the previous one ends (0+10=10,
// 10+20=30, and so on), so the strip runs from 0 to 174+24=198 mm. Adding a column means changing
// this table, the enum, legendas and linha together.
const Coluna kCol[] = {{0, 10},   {10, 20},  {30, 18},  {48, 20},  {68, 17}, {85, 17},
                       {102, 17}, {119, 17}, {136, 21}, {157, 17}, {174, 24}};
enum { cB, cP, cHora, cStatus, cReacao, c60, c50, c100, cVel, cPista, cTotal, cCount };

// A null value prints as an empty cell rather than as a formatted zero.
QString tempo(const QVariant &v) { return v.isNull() ? QString() : fmt::timeMask(v.toDouble()); }
QString veloc(const QVariant &v) { return v.isNull() ? QString() : fmt::speedMask(v.toDouble()); }

// The captions follow the enum order. In a launched event the reaction column becomes "Vel Inic."
// and the 60-foot and total captions are blank; the 50 m and 100 m captions come from the event
// itself.
QStringList legendas(const Evento &ev)
{
    QStringList c{QStringLiteral("B"), QStringLiteral("P"), QStringLiteral("Hora"), QStringLiteral("Status"),
                  ev.lancada ? QStringLiteral("Vel Inic.") : QStringLiteral("Reação"),
                  ev.lancada ? QString() : QStringLiteral("60 pés"), ev.s50m, ev.s100m,
                  QStringLiteral("Vel. Final"), QString::number(ev.comprimento) + QStringLiteral("M"),
                  ev.lancada ? QString() : QStringLiteral("Total (R+P)")};
    return c;
}

// The cells follow the same order as legendas. In a launched event the reaction cell shows the
// initial speed as an integer, and the 60-foot and total cells stay empty. The time of day prints
// only when it is valid.
QStringList linha(const Evento &ev, const Corrida &c)
{
    return {c.bateria,
            c.lado,
            c.hora.isValid() ? c.hora.toString(QStringLiteral("hh:mm:ss")) : QString(),
            c.status,
            ev.lancada ? (c.velInicial.isNull() ? QString() : QString::number(c.velInicial.toInt())) : tempo(c.reacao),
            ev.lancada ? QString() : tempo(c.tpes),
            tempo(c.t50),
            tempo(c.t100),
            veloc(c.velFinal),
            tempo(c.tpista),
            ev.lancada || c.tfinal.isNull() ? QString() : fmt::printedMinutesForm(c.tfinal.toDouble())};
}

struct Linha {
    int veiculo;
    int corrida;  // -1: a vehicle without printed runs still gets its band
};

}  // namespace

rpt::Document documento(const Evento &ev, const QString &tituloTexto, const Categoria &cat)
{
    rpt::Document doc;
    doc.title = tituloTexto;
    // An empty category gets a document carrying only its title, with no report laid out.
    if (cat.veiculos.isEmpty())
        return doc;

    rpt::Report r;
    r.title = tituloTexto;
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    const QImage banner = rpt::supplierLogo();
    const QString legenda = cat.legenda();

    r.pageHeader = [ev, w, banner, tituloTexto, legenda](Band &b, const rpt::PageInfo &) {
        b.image(QRectF(0, 0, 50, 10), banner, Qt::AlignLeft | Qt::AlignVCenter);
        b.text(QRectF(52, 0, w - 52 - 55, 6), ev.campeonato, Style().size(12).bold());
        b.text(QRectF(52, 6, w - 52 - 55, 5), ev.evento, Style().size(10));
        b.text(QRectF(w - 55, 0, 55, 5), fmt::dateForm(ev.data), Style().size(10).bold().right());
        b.text(QRectF(w - 55, 5, 55, 5), ev.local, Style().size(9).right());
        b.text(QRectF(0, 12.5, w, 6.5), tituloTexto, Style().size(13).bold().center());
        b.text(QRectF(0, 19, w, 5.5), legenda, Style().size(11).bold().center());
        b.hline(25.5, 0, w, 0.4);
        b.height = 27;
    };

    // For example, vehicles with 2, 0 and 3 runs give the rows (0,0), (0,1), (1,-1), (2,0), (2,1),
    // (2,2): six rows, and the runless vehicle still gets one.
    QList<Linha> linhas;
    for (int i = 0; i < cat.veiculos.size(); ++i) {
        const int n = int(cat.veiculos[i].corridas.size());
        if (n == 0)
            linhas.append({i, -1});
        for (int j = 0; j < n; ++j)
            linhas.append({i, j});
    }

    QList<double> valores;
    for (const Veiculo &v : cat.veiculos)
        valores.append(v.valor);
    // marcas is indexed like cat.veiculos, so the group header reads the mark by the row's vehicle
    // index.
    const QList<Marca> marcas = classif::marcas(valores);

    const QStringList caps = legendas(ev);
    // The key changes exactly where linhas moves on to the next vehicle, so each vehicle's rows
    // form one group and its header is drawn once.
    r.groups.append(rpt::Group{
        [linhas](int row) { return QString::number(linhas[row].veiculo); },
        [linhas, cat, marcas, ev, caps, w](Band &b, int row) {
            const Veiculo &v = cat.veiculos[linhas[row].veiculo];
            const Marca &m = marcas[linhas[row].veiculo];
            b.height = 25;
            b.text(QRectF(0, 2, 22, 12), m.posicao, Style().size(22).bold().vcenter());
            b.text(QRectF(23, 1.5, 90, 5.5), QStringLiteral("#") + v.placa + QStringLiteral(" | ") + v.veiculo,
                   Style().size(11).bold().cut());
            b.text(QRectF(23, 7, 90, 5), v.piloto, Style().size(10).bold().cut());
            b.text(QRectF(23, 12.5, 11, 4), QStringLiteral("Cidade:"), Style().size(8).bold());
            b.text(QRectF(34, 12.5, 33, 4), v.cidade, Style().size(8).cut());
            b.text(QRectF(68, 12.5, 11, 4), QStringLiteral("Equipe:"), Style().size(8).bold());
            b.text(QRectF(79, 12.5, 36, 4), v.equipe, Style().size(8).cut());

            // "Diferença" box
            const double dx = 116, dw = 34;
            b.rect(QRectF(dx, 1, dw, 16));
            b.text(QRectF(dx, 1.3, dw, 4), QStringLiteral("Diferença"), Style().size(8).bold().center());
            // caption and value in one size share a baseline
            b.text(QRectF(dx + 1.5, 6, 14, 4.5), QStringLiteral("Lider"), Style().size(8.5));
            b.text(QRectF(dx + 15, 6, dw - 16.5, 4.5), m.lider, Style().size(8.5).bold().right());
            b.text(QRectF(dx + 1.5, 11.5, 14, 4.5), QStringLiteral("Anterior"), Style().size(8.5));
            b.text(QRectF(dx + 15, 11.5, dw - 16.5, 4.5), m.anterior, Style().size(8.5).bold().right());

            // REAÇÃO + PISTA = TOTAL of the best run
            const double bx = 153;
            const Style cap = Style().size(7).bold().center();
            const Style val = Style().size(9).center();
            b.text(QRectF(bx, 3, 13, 4), QStringLiteral("REAÇÃO"), cap);
            b.text(QRectF(bx, 8, 13, 5), tempo(v.melhorReacao), val);
            b.text(QRectF(bx + 13, 8, 3, 5), QStringLiteral("+"), val);
            b.text(QRectF(bx + 16, 3, 12, 4), QStringLiteral("PISTA"), cap);
            b.text(QRectF(bx + 16, 8, 12, 5), tempo(v.melhorPista), val);
            b.text(QRectF(bx + 28, 8, 3, 5), QStringLiteral("="), val);
            // The TOTAL cell takes whatever width is left after bx+31 = 184 mm, up to the content
            // width w.
            b.text(QRectF(bx + 31, 3, w - bx - 31, 4), QStringLiteral("TOTAL"), cap);
            b.text(QRectF(bx + 31, 8, w - bx - 31, 5), total(v.valor, ev.lancada), Style().size(10).bold().center());

            const double sy = 19.5, sh = 4.6;
            b.rect(QRectF(0, sy, w, sh), Style().fill(Qt::black));
            const Style head = Style().size(7.5).bold().ink(Qt::white).center().vcenter().cut();
            // Every caption is drawn in its own cell. From the second column on, a 2 mm "|"
            // centred on the column's left edge separates it from the previous one.
            for (int i = 0; i < cCount; ++i) {
                b.text(QRectF(kCol[i].x, sy, kCol[i].w, sh), caps[i], head);
                if (i > 0)
                    b.text(QRectF(kCol[i].x - 1, sy, 2, sh), QStringLiteral("|"), head);
            }
        },
        [w](Band &b, int) {
            b.height = 3;
            b.hline(1.5, 0, w, 0.15, Qt::DashLine);
        }});
    r.rowCount = int(linhas.size());
    r.detail = [linhas, cat, ev](Band &b, int row) {
        const Linha &l = linhas[row];
        // A runless vehicle's row prints only a 0.5 mm empty band, so the vehicle keeps its group
        // header without an empty run line.
        if (l.corrida < 0) {
            b.height = 0.5;
            return;
        }
        const QStringList cells = linha(ev, cat.veiculos[l.veiculo].corridas[l.corrida]);
        b.height = 4.4;
        const Style s = Style().size(8).center().vcenter().cut();
        for (int i = 0; i < cCount; ++i)
            b.text(QRectF(kCol[i].x, 0, kCol[i].w, 4.4), cells[i], i == cTotal ? Style(s).bold() : s);
    };
    reports::Rodape rod;
    rod.impresso = ev.impresso;
    rod.resultados = true;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

}  // namespace classif
