/*
 * Draws the bracket sheet of the rounds on one A4 landscape page. It has a column for the starting
 * rank, one per round and one for the final rank, each with numbered positions, the car in each,
 * the duel winners marked and a bracket joining each pair. daLinha turns the stored row of column
 * values and the vehicle list into a Chave. documento lays it out in a single title band, and
 * imagem and salvaPng render its first page.
 */
#include "Chaveamento.h"

#include "Clock.h"
#include "NamedQuery.h"
#include "Render.h"
#include "Rodadas.h"

#include <QColor>

namespace chaveamento {

using rpt::Band;
using rpt::Style;

namespace {
// A4 landscape, the columns share the width between the margins.
constexpr double kLargura = 297;
constexpr double kAltura = 210;
constexpr double kMargem = 8;
constexpr double kTopoColunas = 26;   // below the title block
// Positions are 8 mm apart and their boxes 6.4 mm high, leaving a 1.6 mm gap.
constexpr double kPasso = 8.0;        // one position
constexpr double kCelula = 6.4;       // a position's box
constexpr double kLigacao = 6;        // room for the lines joining a pair

// Through rodadas::colunaPosicao, prefixo names the stored field of each position in the column.
struct Coluna {
    QString titulo;
    QString prefixo;
    int rodada;   // 0: a rank, no duels
};

// Always RANK INICIAL, then RODADA 1 to kRodadas, then RANK FINAL: kRodadas + 2 columns.
QList<Coluna> colunas()
{
    QList<Coluna> out{{QStringLiteral("RANK INICIAL"), rodadas::prefixoRank(), 0}};
    for (int r = 1; r <= rodadas::kRodadas; ++r)
        out << Coluna{QStringLiteral("RODADA %1").arg(r), rodadas::prefixoRodada(r), r};
    out << Coluna{QStringLiteral("RANK FINAL"), rodadas::prefixoFinal(), 0};
    return out;
}

// An unset position (0) shows only "nº"; an unknown car code gives the empty plate and driver of a
// default Carro.
QString textoDaPosicao(const Chave &c, int n, int carro)
{
    QString t = QStringLiteral("%1º").arg(n);
    if (carro > 0) {
        const Carro car = c.carros.value(carro);
        t += QStringLiteral("  %1  %2").arg(car.placa, car.piloto);
    }
    return t;
}
}  // namespace

QStringList titulosDasColunas()
{
    QStringList out;
    for (const Coluna &c : colunas())
        out << c.titulo;
    return out;
}

// Every field other than CODIGO and COD_EVENTO is taken as a column holding a car code via toInt,
// so a null field reads 0. A vehicle code listed twice keeps its last row.
Chave daLinha(const NamedQuery &linha, const NamedQuery &veiculos)
{
    Chave c;
    for (const QString &f : linha.fieldNames())
        if (f != QLatin1String("CODIGO") && f != QLatin1String("COD_EVENTO"))
            c.colunas.insert(f, linha.field(f).toInt());
    for (int r = 0; r < veiculos.recordCount(); ++r)
        c.carros.insert(veiculos.value(r, QStringLiteral("CODIGO")).toInt(),
                        {veiculos.value(r, QStringLiteral("PLACA")).toString(),
                         veiculos.value(r, QStringLiteral("PILOTO")).toString()});
    return c;
}

rpt::Document documento(const Chave &chave)
{
    rpt::Report report;
    report.title = QStringLiteral("Chaveamento de Listas");
    report.page.size = QSizeF(kLargura, kAltura);
    report.page.margins = QMarginsF(kMargem, kMargem, kMargem, kMargem);
    const double largura = report.page.contentWidth();
    const QList<Coluna> cols = colunas();
    // Columns share the content width equally, and each box leaves kLigacao for the joining lines.
    // Example: 297 − 16 = 281 mm; with 10 columns each step is 28.1 mm and each box 22.1 mm.
    const double passoColuna = largura / cols.size();
    const double celula = passoColuna - kLigacao;

    report.titleBand = [=](Band &b) {
        // The band fills the content height less 1 mm: 210 − 16 − 1 = 193 mm.
        b.height = kAltura - 2 * kMargem - 1;
        b.text(QRectF(0, 0, largura, 7), QStringLiteral("CHAVEAMENTO DE LISTAS"), Style().size(15).bold().center());
        QStringList evento;
        for (const QString &s : {chave.evento.campeonato, chave.evento.evento, chave.evento.local})
            if (!s.trimmed().isEmpty())
                evento << s.trimmed();
        if (chave.evento.data.isValid())
            evento << chave.evento.data.toString(QStringLiteral("dd/MM/yyyy"));
        b.text(QRectF(0, 8, largura, 5), evento.join(QStringLiteral("  -  ")), Style().size(10).center());
        if (!chave.organizador.isEmpty())
            b.text(QRectF(0, 13.5, largura, 4.5), chave.organizador, Style().size(8).center());

        const QColor tinta(0x1f, 0x3a, 0x5f);
        const Style titulo = Style().size(9).bold().center().vcenter().ink(Qt::white).fill(tinta);
        const Style normal = Style().size(7).vcenter().cut().frame().pad(0.8);
        const Style vencedor = Style(normal).bold().fill(QColor(0xc8, 0xf0, 0xc8));
        const Style vazio = Style(normal).ink(QColor(0x90, 0x90, 0x90));
        for (int i = 0; i < cols.size(); ++i) {
            const Coluna &c = cols.at(i);
            const double x = i * passoColuna;
            b.text(QRectF(x, kTopoColunas - 7, celula, 5.5), c.titulo, titulo);
            // Odd rounds draw positions 2 to kPosicoes − 1; the rank columns (rodada 0) and even
            // rounds draw all of them. Example: with 16 positions an odd round shows 2 to 15.
            const bool impar = c.rodada % 2 == 1;
            const int primeira = impar ? 2 : 1;
            const int ultima = impar ? rodadas::kPosicoes - 1 : rodadas::kPosicoes;
            for (int n = primeira; n <= ultima; ++n) {
                // Position 1 sits at 26 mm and position 3 at 26 + 2 × 8 = 42 mm.
                const double y = kTopoColunas + (n - 1) * kPasso;
                const int carro = chave.colunas.value(rodadas::colunaPosicao(c.prefixo, n));
                const int par = c.rodada ? rodadas::parDaPosicao(c.rodada, n) : 0;
                const int venc = par ? chave.colunas.value(rodadas::colunaVencedor(rodadas::nomeDuelo(c.rodada, par)))
                                     : 0;
                const bool ganhou = rodadas::marcaVencedor(carro, venc);
                QString texto = textoDaPosicao(chave, n, carro);
                if (par && carro > 0 && chave.porWO.value(rodadas::nomeDuelo(c.rodada, par)) == carro)
                    texto += QStringLiteral("  (W.O.)");
                if (ganhou)
                    texto = QStringLiteral("► ") + texto;
                b.text(QRectF(x, y, celula, kCelula), texto, ganhou ? vencedor : carro > 0 ? normal : vazio);
                // Drawn only at the position whose pair number equals itself, joining it to the
                // position one step below.
                if (par == n) {
                    // The pair joined by a bracket on its right side.
                    const double meio1 = y + kCelula / 2;
                    const double meio2 = meio1 + kPasso;
                    const double xl = x + celula + kLigacao / 2;
                    b.line(QPointF(x + celula, meio1), QPointF(xl, meio1), 0.3);
                    b.line(QPointF(x + celula, meio2), QPointF(xl, meio2), 0.3);
                    b.line(QPointF(xl, meio1), QPointF(xl, meio2), 0.3);
                }
            }
        }
        // A Chave without a print time takes the clock's current time.
        const QDateTime impresso = chave.impresso.isValid() ? chave.impresso : clock_source::now();
        b.text(QRectF(0, b.height - 4, largura, 4),
               QStringLiteral("Impresso em %1   -   ► vencedor do duelo").arg(impresso.toString(QStringLiteral("dd/MM/yyyy hh:mm"))),
               Style().size(7).italic());
    };
    return report.layout();
}

QImage imagem(const rpt::Document &doc, double dpi)
{
    return doc.pages.isEmpty() ? QImage() : rpt::renderPage(doc.pages.first(), dpi);
}

// A document with no pages and a failed save both give the same message, which is written only
// when error is not null.
bool salvaPng(const rpt::Document &doc, const QString &path, QString *error)
{
    const QImage img = imagem(doc);
    if (!img.isNull() && img.save(path, "PNG"))
        return true;
    if (error)
        *error = QStringLiteral("Não foi possível gravar a imagem %1.").arg(path);
    return false;
}

}  // namespace chaveamento
