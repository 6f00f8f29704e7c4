/*
 * Builds the printed registration form, one per entry. Its page header holds the logo, the event
 * lines, the vehicle's identification and the column titles. Each category gets a row with SIM/NÃO
 * boxes and a signature box, and the footer holds the responsibility term and the driver's
 * signature. document lays out one report per FichaInscricao and appends them into one document,
 * using the logo carregaLogo loaded, so carregaLogo runs first. imprimirInscricao does this for a
 * single form and prints it.
 */
#include "TfrmPintInscrissao.h"

#include "Dialogs.h"
#include "Formats.h"
#include "Render.h"
#include "ReportConventions.h"

using rpt::Band;
using rpt::Style;

QString TfrmPintInscrissao::termo()
{
    return QStringLiteral(
        "Eu, atesto que: sou maior de idade e habilitado para conduzir veículos automotores; "
        "o veículo inscrito está com seus equipamentos de segurança em perfeitas condições; "
        "a organização não se responsabiliza por danos que eu, meu veículo ou meus acompanhantes "
        "venham a sofrer durante o evento; responderei pelos danos que eu causar à pista e aos "
        "equipamentos de cronometragem, no valor de R$ 1.500,00 por fotocélula danificada; não "
        "consumirei bebidas alcoólicas no local do evento; serei retirado do evento após conduta "
        "perigosa, a critério da direção de prova; o evento não dispõe de serviço de guincho; "
        "conheço os riscos inerentes à atividade; sou responsável pelos meus acompanhantes; não "
        "farei reclamação contra a cronometragem quando meu veículo andar a menos de três "
        "polegadas do solo ou soltar o escapamento na direção das fotocélulas; pagarei multa de "
        "R$ 500,00 caso suje a pista com óleo ou outros fluidos; cedo gratuitamente o uso do meu "
        "nome, imagem e voz para a divulgação do evento em qualquer meio. "
        "Aceito e firmo o presente. ");
}

bool TfrmPintInscrissao::carregaLogo(QString *erro)
{
    // The message is filled by loadLogo and matters only when false is returned.
    m_logo = reports::loadLogo(reports::logoPath(), erro);
    return !m_logo.isNull();
}

rpt::Document TfrmPintInscrissao::document() const
{
    rpt::Document doc;
    doc.title = QStringLiteral("FICHA DE INSCRIÇÃO");
    for (const FichaInscricao &f : m_fichas) {
        rpt::Report r;
        r.title = doc.title;
        r.page = reports::paginaA4();
        const double w = r.page.contentWidth();
        const QImage logo = m_logo;
        // Colunas dos itens: categoria | SIM | NÃO | assinatura do vistoriador
        const double xAprov = 110, boxW = 14, xVist = xAprov + 2 * boxW + 4;

        r.pageHeader = [f, logo, w, xAprov, xVist](Band &b, const rpt::PageInfo &) {
            const double logoW = 50, logoH = 25;
            // Without a logo its 50 mm stay blank; the title lines still start at 54 mm.
            if (!logo.isNull())
                b.image(QRectF(0, 0, logoW, logoH), logo, Qt::AlignLeft | Qt::AlignVCenter);
            const double x = logoW + 4;
            b.text(QRectF(x, 0, w - x, 8), QStringLiteral("FICHA DE INSCRIÇÃO"), Style().size(16).bold().center());
            b.text(QRectF(x, 9, w - x, 5), f.campeonato, Style().size(11).bold().center());
            b.text(QRectF(x, 14.5, w - x, 4.5), f.evento, Style().size(10).center());
            b.text(QRectF(x, 19, w - x, 4.5), f.local, Style().size(10).center());
            // Below the rule at 28 mm: identification at 30, fields at 40, 46 and 52, column
            // titles at 60, so the header band ends at 66 mm.
            double y = 28;
            b.hline(y, 0, w, 0.3);
            y += 2;
            const Style cap = Style().size(10).bold();
            const Style val = Style().size(10);
            b.text(QRectF(0, y, 35, 6), QStringLiteral("Identificação"), Style().size(11).bold());
            b.text(QRectF(35, y - 1, 30, 8), f.placa, Style().size(18).bold().center().frame().vcenter());
            y += 10;
            auto field = [&](double x0, double capW, double valW, const QString &c, const QString &v) {
                b.text(QRectF(x0, y, capW, 5.5), c, cap);
                b.text(QRectF(x0 + capW, y, valW, 5.5), v, val);
            };
            field(0, 18, w - 18, QStringLiteral("Piloto:"), f.piloto);
            y += 6;
            field(0, 18, 100, QStringLiteral("Veiculo:"), f.veiculo);
            field(120, 16, w - 136, QStringLiteral("Cidade:"), f.cidade);
            y += 6;
            field(0, 18, 100, QStringLiteral("CPF:"), f.cpf);
            field(120, 16, w - 136, QStringLiteral("CNH:"), f.cnh);
            y += 8;
            const Style head = Style().size(10).bold().ink(Qt::white).fill(Qt::black).pad(0.8);
            b.text(QRectF(0, y, xAprov, 6), QStringLiteral("Categorias"), head);
            b.text(QRectF(xAprov, y, xVist - xAprov, 6), QStringLiteral("Aprovado:"), Style(head).center());
            b.text(QRectF(xVist, y, w - xVist, 6), QStringLiteral("Vistoriador:"), Style(head).center());
            b.height = y + 6;
        };
        r.rows(f.categorias, [w, xAprov, boxW, xVist](Band &b, const InscricaoCategoria &c) {
            b.height = 10;
            const Style s = Style().size(10).vcenter().pad(0.8);
            b.text(QRectF(0, 0, 22, 10), c.sigla, Style(s).bold());
            b.text(QRectF(22, 0, xAprov - 22, 10), c.categoria, s);
            for (int i = 0; i < 2; ++i) {
                // The two boxes sit at 112 and 126 mm, 5 mm square and centred in the 10 mm row,
                // each with its label 6 mm to the right.
                const double x = xAprov + 2 + i * boxW;
                b.rect(QRectF(x, 2.5, 5, 5));
                b.text(QRectF(x + 6, 0, boxW - 6, 10), i == 0 ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                       Style().size(9).vcenter());
            }
            b.rect(QRectF(xVist + 2, 1, w - xVist - 2, 8));
            b.hline(10, 0, w, 0.1);
        });
        const QString termo = TfrmPintInscrissao::termo();
        r.pageFooter = [f, w, termo](Band &b, const rpt::PageInfo &) {
            double y = 2;
            b.text(QRectF(0, y, w, 6), QStringLiteral("Termo de Responsabilidade"), Style().size(11).bold().center());
            y += 7;
            b.text(QRectF(0, y, w, 0), termo, Style().size(9).pad(1).frame());
            // the term grows with its text; the signature follows it
            y += 1;
            // The signature line is 30 mm from the footer's top; the driver's name, the ficha date
            // and the supplier contact follow below it, and the band ends at 47 mm.
            const double sign = y + 20;
            b.hline(sign, 40, w - 40, 0.3);
            b.text(QRectF(40, sign + 0.8, w - 80, 5), f.piloto, Style().size(10).bold().center());
            b.text(QRectF(40, sign + 6, w - 80, 5), fmt::dateForm(f.data), Style().size(10).center());
            b.text(QRectF(0, sign + 13, w, 4), QString::fromUtf8(reports::kContatoFornecedor),
                   Style().size(7).center());
            b.height = sign + 17;
        };
        doc.append(r.layout());
    }
    return doc;
}

bool imprimirInscricao(const FichaInscricao &ficha, QWidget *parent, const PrintFn &print)
{
    TfrmPintInscrissao form({ficha});
    QString erro;
    // A missing or unreadable logo stops printing here and shows loadLogo's message.
    if (!form.carregaLogo(&erro)) {
        dlg::error(parent, erro, QStringLiteral("Imprimir Inscrição"));
        return false;
    }
    const rpt::Document doc = form.document();
    // A caller's print function replaces rpt::printDirect; with either one, a failure shows its
    // message and returns false.
    const bool ok = print ? print(doc, &erro) : rpt::printDirect(doc, QString(), &erro);
    if (!ok)
        dlg::error(parent, erro, QStringLiteral("Imprimir Inscrição"));
    return ok;
}
