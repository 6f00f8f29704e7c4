#include "Classificacao.h"

#include "ErrorHook.h"
#include "Formats.h"
#include "ReportConventions.h"
#include "SqlExec.h"
#include "SupplierLogo.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

using rpt::Band;
using rpt::Style;

namespace classif {

QList<Entrada> entradas(int comprimento, const QString &s50m, const QString &s100m)
{
    const QString l = QString::number(comprimento);
    const QString porTotal = QStringLiteral("and tfinal>0");
    return {
        {QStringLiteral("TEMPO TOTAL (R+P): ") + l + QStringLiteral(" m"), QStringLiteral("TFINAL"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + l + QStringLiteral(" m"), QStringLiteral("TPISTA"), {porTotal}},
        // No column holds a total up to the second timing point, so this entry
        // ranks by the whole total, as the first one does.
        {QStringLiteral("TEMPO TOTAL (R+P): ") + s100m, QStringLiteral("TFINAL"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + s100m, QStringLiteral("T100"),
         {QStringLiteral("and tfinal>2"), QStringLiteral("and T100>2")}},
        {QStringLiteral("REAÇÃO"), QStringLiteral("REACAO"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + s50m, QStringLiteral("T50"), {porTotal, QStringLiteral("and T50>2")}},
    };
}

QString titulo(int entrada, const QString &texto)
{
    if (entrada == 4)
        return QStringLiteral("CLASSIFICAÇÃO: MELHOR REAÇÃO");
    return QStringLiteral("CLASSIFICAÇÃO POR ") + texto;
}

QString colunaRanking(const Entrada &entrada, bool lancada)
{
    return lancada ? QStringLiteral("VEL_FINAL") : entrada.coluna;
}

QStringList sqlRanking(const Entrada &entrada, bool lancada, bool umaCategoria)
{
    const QString agregado = lancada ? QStringLiteral("max(VEL_FINAL)") : QStringLiteral("min(%1)").arg(entrada.coluna);
    QStringList sql{
        QStringLiteral("select k.cod_categoria, k.cod_veiculo, k.\"MIN\","),
        QStringLiteral("  v.placa, v.veiculo, v.piloto, v.cidade, v.equipe"),
        // MIN is a reserved word of the engine: the value column is quoted.
        QStringLiteral("from (select cod_categoria, cod_veiculo, %1 as \"MIN\"").arg(agregado),
        QStringLiteral("  from resultados"),
        QStringLiteral("  where cod_evento=:cod_evento"),
    };
    if (umaCategoria)
        sql << QStringLiteral("  and cod_categoria=:cod_categoria");
    sql << QStringLiteral("  and bateria<>'T'");
    if (lancada)
        sql << QStringLiteral("  and TPISTA>0");
    else
        for (const QString &f : entrada.filtros)
            sql << QStringLiteral("  ") + f;
    sql << QStringLiteral("  and status='Valido'")
        << QStringLiteral("  group by cod_categoria, cod_veiculo) k")
        << QStringLiteral("left join veiculo v on v.codigo = k.cod_veiculo")
        // Equal values follow the vehicle code, so a reprint is the same page.
        << (lancada ? QStringLiteral("order by k.cod_categoria, k.\"MIN\" desc, k.cod_veiculo")
                    : QStringLiteral("order by k.cod_categoria, k.\"MIN\", k.cod_veiculo"));
    return sql;
}

QString diferenca(double value)
{
    const double r = fmt::roundTo(value, 3);
    QString digits = QString::number(std::fabs(r), 'f', 3);
    if (digits.indexOf(QLatin1Char('.')) < 2)
        digits.prepend(QLatin1Char('0'));
    return (r < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString total(double value, bool lancada)
{
    if (!lancada)
        return fmt::printedMinutesForm(value);
    QString t = QString::number(fmt::roundTo(value, 1), 'f', 1);
    while (t.indexOf(QLatin1Char('.')) < 3)
        t.prepend(QLatin1Char('0'));
    return t;
}

QVariant Corrida::valor(const QString &coluna) const
{
    if (coluna == QLatin1String("TFINAL"))
        return tfinal;
    if (coluna == QLatin1String("TPISTA"))
        return tpista;
    if (coluna == QLatin1String("T100"))
        return t100;
    if (coluna == QLatin1String("T50"))
        return t50;
    if (coluna == QLatin1String("REACAO"))
        return reacao;
    if (coluna == QLatin1String("VEL_FINAL"))
        return velFinal;
    return QVariant();
}

namespace {

QString sqlText(QStringList lines, const QList<QPair<QString, QVariant>> &params, QVariantList *values)
{
    // NamedQuery-style names become positional markers in their order of use.
    QString text = lines.join(QLatin1Char('\n'));
    QList<QPair<int, QVariant>> at;
    for (const auto &p : params) {
        const QString marker = QLatin1Char(':') + p.first;
        int i = text.indexOf(marker);
        if (i >= 0)
            at.append({i, p.second});
        text.replace(marker, QStringLiteral("?"));
    }
    std::sort(at.begin(), at.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &a : at)
        values->append(a.second);
    return text;
}

}  // namespace

void carrega(const QSqlDatabase &db, int codEvento, int entrada, const Evento &ev, QList<Categoria> &categorias)
{
    const QList<Entrada> lista = entradas(ev.comprimento, ev.s50m, ev.s100m);
    const Entrada &e = lista.at(std::clamp(entrada, 0, int(lista.size()) - 1));
    const bool uma = categorias.size() == 1;
    QHash<int, int> catIndex;
    for (int i = 0; i < categorias.size(); ++i) {
        categorias[i].veiculos.clear();
        catIndex.insert(categorias[i].codigo, i);
    }
    if (categorias.isEmpty())
        return;
    const QVariant codCategoria = categorias.first().codigo;

    QVariantList values;
    const QString rankSql = sqlText(sqlRanking(e, ev.lancada, uma),
                                    {{QStringLiteral("cod_evento"), codEvento},
                                     {QStringLiteral("cod_categoria"), codCategoria}},
                                    &values);
    // (category, vehicle) -> position in its category's list
    QHash<QPair<int, int>, int> where;
    {
        QSqlQuery q = store::exec(db, rankSql, values);
        while (q.next()) {
            const auto it = catIndex.constFind(q.value(0).toInt());
            if (it == catIndex.constEnd())
                continue;
            Veiculo v;
            v.codVeiculo = q.value(1).toInt();
            v.valor = q.value(2).toDouble();
            v.placa = q.value(3).toString();
            v.veiculo = q.value(4).toString();
            v.piloto = q.value(5).toString();
            v.cidade = q.value(6).toString();
            v.equipe = q.value(7).toString();
            QList<Veiculo> &list = categorias[*it].veiculos;
            where.insert({categorias[*it].codigo, v.codVeiculo}, int(list.size()));
            list.append(v);
        }
    }
    if (where.isEmpty())
        return;

    // Every run of the event but training ones: the printed lines need TFINAL
    // above 2, the best run is any run whose own column holds the value.
    QString runsSql = QStringLiteral(
        "select cod_categoria, cod_veiculo, codigo, bateria, lado_pista, hora, status, reacao, tpes, t50, t100,"
        " vel_final, tpista, tfinal, vel_inicial from resultados where cod_evento=?");
    values = {codEvento};
    if (uma) {
        runsSql += QStringLiteral(" and cod_categoria=?");
        values << codCategoria;
    }
    runsSql += QStringLiteral(" and bateria<>'T' order by cod_categoria, cod_veiculo, status desc, codigo asc");
    const QString coluna = colunaRanking(e, ev.lancada);
    QSqlQuery q = store::exec(db, runsSql, values);
    q.setForwardOnly(true);
    while (q.next()) {
        const auto w = where.constFind({q.value(0).toInt(), q.value(1).toInt()});
        if (w == where.constEnd())
            continue;
        Veiculo &v = categorias[catIndex.value(q.value(0).toInt())].veiculos[*w];
        Corrida c;
        c.codigo = q.value(2).toInt();
        c.bateria = q.value(3).toString();
        c.lado = q.value(4).toString();
        c.hora = q.value(5).toTime();
        c.status = q.value(6).toString();
        c.reacao = q.value(7);
        c.tpes = q.value(8);
        c.t50 = q.value(9);
        c.t100 = q.value(10);
        c.velFinal = q.value(11);
        c.tpista = q.value(12);
        c.tfinal = q.value(13);
        c.velInicial = q.value(14);
        if (!v.temMelhor) {
            const QVariant own = c.valor(coluna);
            if (!own.isNull() && own.toDouble() == v.valor) {
                v.temMelhor = true;
                v.melhorReacao = c.reacao;
                v.melhorPista = c.tpista;
            }
        }
        if (!c.tfinal.isNull() && c.tfinal.toDouble() > 2)
            v.corridas.append(c);
    }
}

namespace {

// Column cells of the black strip and of the run lines, in millimetres.
struct Coluna {
    double x, w;
};
const Coluna kCol[] = {{0, 10},   {10, 20},  {30, 18},  {48, 20},  {68, 17}, {85, 17},
                       {102, 17}, {119, 17}, {136, 21}, {157, 17}, {174, 24}};
enum { cB, cP, cHora, cStatus, cReacao, c60, c50, c100, cVel, cPista, cTotal, cCount };

QString tempo(const QVariant &v) { return v.isNull() ? QString() : fmt::timeMask(v.toDouble()); }
QString veloc(const QVariant &v) { return v.isNull() ? QString() : fmt::speedMask(v.toDouble()); }

QStringList legendas(const Evento &ev)
{
    QStringList c{QStringLiteral("B"), QStringLiteral("P"), QStringLiteral("Hora"), QStringLiteral("Status"),
                  ev.lancada ? QStringLiteral("Vel Inic.") : QStringLiteral("Reação"),
                  ev.lancada ? QString() : QStringLiteral("60 pés"), ev.s50m, ev.s100m,
                  QStringLiteral("Vel. Final"), QString::number(ev.comprimento) + QStringLiteral("M"),
                  ev.lancada ? QString() : QStringLiteral("Total (R+P)")};
    return c;
}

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

    QList<Linha> linhas;
    for (int i = 0; i < cat.veiculos.size(); ++i) {
        const int n = int(cat.veiculos[i].corridas.size());
        if (n == 0)
            linhas.append({i, -1});
        for (int j = 0; j < n; ++j)
            linhas.append({i, j});
    }

    // The ranking walk: position, gap to the leader and to the car before.
    struct Marca {
        QString posicao, lider, anterior;
    };
    QList<Marca> marcas;
    double lider = 0, anterior = 0;
    for (int i = 0; i < cat.veiculos.size(); ++i) {
        const double valor = cat.veiculos[i].valor;
        if (i == 0)
            lider = anterior = valor;
        marcas.append({reports::posicao(i + 1), diferenca(valor - lider), diferenca(valor - anterior)});
        anterior = valor;
    }

    const QStringList caps = legendas(ev);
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
            b.text(QRectF(bx + 31, 3, w - bx - 31, 4), QStringLiteral("TOTAL"), cap);
            b.text(QRectF(bx + 31, 8, w - bx - 31, 5), total(v.valor, ev.lancada), Style().size(10).bold().center());

            const double sy = 19.5, sh = 4.6;
            b.rect(QRectF(0, sy, w, sh), Style().fill(Qt::black));
            const Style head = Style().size(7.5).bold().ink(Qt::white).center().vcenter().cut();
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
