/*
 * Builds each listing as an rpt::Report with a title, an A4 page, a page header from
 * cabecalhoPagina and a footer carrying the print time. Each one fills the bands it needs with
 * lambdas and returns layout(). sqlInscritos only returns the text of the drivers statement, one
 * clause per list entry, leaving the named parameters cod_categoria and cod_evento to be bound
 * elsewhere.
 */
#include "Listagens.h"

#include "Formats.h"

using rpt::Band;
using rpt::Style;

namespace listagens {

reports::Cabecalho cabecalhoPagina(const Cabecalho &c, const QString &titulo, bool comOrganizador)
{
    // subtitulo is left unset here; pilotos fills it in after the call.
    reports::Cabecalho h;
    h.logo = c.logo;
    h.titulo = titulo;
    h.comOrganizador = comOrganizador;
    h.organizador = c.organizador;
    h.evento = c.evento;
    return h;
}

namespace {

// Shared band styles; variants are made through copies such as Style(kCell).bold(), so these
// constants stay unchanged.
const Style kHead = Style().size(9).bold().ink(Qt::white).fill(Qt::black).pad(0.6).vcenter().cut();
const Style kCell = Style().size(9).pad(0.6).vcenter().cut();

}  // namespace

rpt::Document categorias(const Cabecalho &c, const QList<CategoriaLinha> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("Categorias");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalhoPagina(c, QStringLiteral("Categorias"), true));
    // The header band is 6.5 tall while its cells are 5.5, leaving a 1-unit gap before the first
    // row.
    r.columnHeader = [w](Band &b) {
        b.height = 6.5;
        b.text(QRectF(0, 0, 30, 5.5), QStringLiteral("Sigla"), kHead);
        b.text(QRectF(30, 0, w - 30, 5.5), QStringLiteral("Categoria"), kHead);
    };
    // One 5.5-tall band per category, with the sigla in bold and a dotted rule along the band's
    // bottom edge.
    r.rows(linhas, [w](Band &b, const CategoriaLinha &l) {
        b.height = 5.5;
        b.text(QRectF(0, 0, 30, 5.5), l.sigla, Style(kCell).bold());
        b.text(QRectF(30, 0, w - 30, 5.5), l.categoria, kCell);
        b.hline(5.5, 0, w, 0.1, Qt::DotLine);
    });
    reports::Rodape rod;
    rod.impresso = c.impresso;
    // Of the three listings, only this one sets comPagina for its footer.
    rod.comPagina = true;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

QStringList ordens()
{
    // List position i names the Ordem enumerator of value i: Nome 0, Numero 1, Aleatorio 2, Equipe
    // 3.
    return {QStringLiteral("Nome"), QStringLiteral("Numero"), QStringLiteral("Aleatório"), QStringLiteral("Equipe")};
}

QStringList sqlInscritos(Ordem ordem)
{
    QStringList sql{QStringLiteral("select v.PLACA, v.PILOTO, v.EQUIPE, v.VEICULO, v.CIDADE"),
                    QStringLiteral("from INSCRICAO i join VEICULO v on v.CODIGO = i.COD_VEICULO"),
                    QStringLiteral("where i.COD_CATEGORIA=:cod_categoria"),
                    QStringLiteral("and i.COD_EVENTO=:cod_evento"),
                    QStringLiteral("and i.VALIDO='S'")};
    // Each order appends one ORDER BY clause. With Numero, "9" sorts before "10" because the
    // length is compared first, where plain text order would put "10" first.
    switch (ordem) {
    case Ordem::Nome: sql << QStringLiteral("ORDER BY piloto"); break;
    // Car numbers are text: the shorter one is the smaller number.
    case Ordem::Numero: sql << QStringLiteral("ORDER BY char_length(placa), placa"); break;
    case Ordem::Aleatorio: sql << QStringLiteral("ORDER BY RAND()"); break;
    case Ordem::Equipe: sql << QStringLiteral("ORDER BY EQUIPE, piloto"); break;
    }
    return sql;
}

rpt::Document pilotos(const Cabecalho &c, const CategoriaInscritos &cat, const QList<Inscrito> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("Pilotos Inscritos");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    reports::Cabecalho h = cabecalhoPagina(c, QStringLiteral("Pilotos Inscritos"), false);
    h.subtitulo = cat.sigla + QStringLiteral(" - ") + cat.categoria;
    r.pageHeader = reports::pageHeader(h);
    // NUM | Piloto | Veiculo | Cidade | Equipe / Mecanica
    const double xs[] = {0, 16, 76, 121, 156};
    // Each column starts at its xs entry and runs to the next start, and the last runs to the
    // content width; for example, Cidade is 156 - 121 = 35 wide.
    r.columnHeader = [w, xs](Band &b) {
        b.height = 6.5;
        const QStringList heads{QStringLiteral("NUM"), QStringLiteral("Piloto"), QStringLiteral("Veiculo"),
                                QStringLiteral("Cidade"), QStringLiteral("Equipe / Mecanica")};
        for (int i = 0; i < 5; ++i)
            b.text(QRectF(xs[i], 0, (i < 4 ? xs[i + 1] : w) - xs[i], 5.5), heads[i], kHead);
    };
    r.rows(linhas, [w, xs](Band &b, const Inscrito &l) {
        b.height = 5.2;
        // The cells follow the xs order, so the car number (placa) is the bold first column.
        const QStringList cells{l.placa, l.piloto, l.veiculo, l.cidade, l.equipe};
        for (int i = 0; i < 5; ++i)
            b.text(QRectF(xs[i], 0, (i < 4 ? xs[i + 1] : w) - xs[i], 5.2), cells[i],
                   i == 0 ? Style(kCell).bold() : kCell);
        b.hline(5.2, 0, w, 0.1, Qt::DotLine);
    });
    // The count and the formatted record are captured by value, so the summary band drawn after
    // the last row needs neither linhas nor cat.
    const int total = int(linhas.size());
    // A null record time yields empty text, printed as "Record: " with nothing after it.
    const QString record = cat.recordTempo.isNull()
                               ? QString()
                               : fmt::timeMask(cat.recordTempo.toDouble()) + QStringLiteral(" - ") + cat.recordPiloto;
    r.summary = [total, record, w](Band &b) {
        b.height = 12;
        b.hline(1, 0, w, 0.3);
        b.text(QRectF(0, 2.5, 80, 5), QStringLiteral("Total Inscritos: ") + QString::number(total),
               Style().size(10).bold());
        b.text(QRectF(80, 2.5, w - 80, 5), QStringLiteral("Record: ") + record, Style().size(9).right());
    };
    reports::Rodape rod;
    rod.impresso = c.impresso;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

rpt::Document infoEvento(const Cabecalho &c)
{
    rpt::Report r;
    r.title = QStringLiteral("Informações Gerais");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalhoPagina(c, QStringLiteral("Informações Gerais"), true));
    // There are no rows or column header here: the document is only the page header, this title
    // band and the footer.
    r.titleBand = [w](Band &b) {
        b.height = 14;
        b.text(QRectF(0, 4, w, 7), QStringLiteral("Melhor Tempo"), Style().size(14).bold().center());
    };
    reports::Rodape rod;
    rod.impresso = c.impresso;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

}  // namespace listagens
