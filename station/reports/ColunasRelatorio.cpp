/*
 * Lays out fixed rows of cells. Colunas turns relative widths into absolute x offsets and widths
 * once, in its constructor. faixa and linha then draw captions and cell text into a band at those
 * positions through celula.
 */
#include "ColunasRelatorio.h"

#include "Formats.h"

using rpt::Band;
using rpt::Style;

namespace reports {

Colunas::Colunas(const QList<Coluna> &colunas, double largura) : m_cols(colunas)
{
    // Widths are scaled by largura/total: weights 1, 1 and 2 over 100 give widths 25, 25 and 50 at
    // x 0, 25 and 50. A total weight of 0 makes every width 0.
    double total = 0;
    for (const Coluna &c : colunas)
        total += c.largura;
    double x = 0;
    for (const Coluna &c : colunas) {
        const double w = total > 0 ? c.largura * largura / total : 0;
        m_x << x;
        m_w << w;
        x += w;
    }
}

QRectF Colunas::celula(int i, double y, double h) const { return QRectF(m_x[i], y, m_w[i], h); }

void Colunas::faixa(Band &b, double y, double h, double pointSize) const
{
    // The black strip spans the sum of the widths, which equals the constructor's largura unless
    // the total weight was 0.
    double largura = 0;
    for (double w : m_w)
        largura += w;
    b.rect(QRectF(0, y, largura, h), Style().fill(Qt::black));
    const Style head = Style().size(pointSize).bold().ink(Qt::white).center().vcenter().cut();
    // If any column has a second caption, every column is split into two half-height lines, and
    // columns without one get an empty lower line.
    const bool duas = std::any_of(m_cols.begin(), m_cols.end(), [](const Coluna &c) { return !c.titulo2.isEmpty(); });
    for (int i = 0; i < size(); ++i) {
        if (duas) {
            b.text(celula(i, y, h / 2), m_cols[i].titulo, head);
            b.text(celula(i, y + h / 2, h / 2), m_cols[i].titulo2, head);
        } else {
            b.text(celula(i, y, h), m_cols[i].titulo, head);
        }
        // a two-line caption takes the whole strip: a thin rule instead of "|"
        if (i > 0 && duas)
            b.rect(QRectF(m_x[i] - 0.1, y + 0.8, 0.2, h - 1.6), Style().fill(Qt::white));
        else if (i > 0)
            b.text(QRectF(m_x[i] - 1, y, 2, h), QStringLiteral("|"), head);
    }
}

void Colunas::linha(Band &b, double y, double h, const QStringList &cells, const QList<int> &negrito,
                    double pointSize) const
{
    const Style s = Style().size(pointSize).center().vcenter().cut();
    // Stops at the shorter of columns and cells: extra cells are dropped and missing ones leave
    // their columns blank.
    for (int i = 0; i < size() && i < cells.size(); ++i)
        b.text(celula(i, y, h), cells[i], negrito.contains(i) ? Style(s).bold() : s);
}

QString tempoOuVazio(const QVariant &v) { return v.isNull() ? QString() : fmt::timeMask(v.toDouble()); }
QString velocidadeOuVazio(const QVariant &v) { return v.isNull() ? QString() : fmt::speedMask(v.toDouble()); }

}  // namespace reports
