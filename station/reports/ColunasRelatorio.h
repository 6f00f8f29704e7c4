#pragma once
// Column strips of the run listings: the black strip with white captions
// over a vehicle's runs, and the run lines set in the same cells.

#include "Report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace reports {

struct Coluna {
    Coluna(const QString &t, double w, const QString &t2 = QString()) : titulo(t), largura(w), titulo2(t2) {}
    QString titulo;
    double largura;     // relative; the columns are spread over the given width
    QString titulo2;    // second caption line, empty for one-line strips
};

class Colunas {
public:
    Colunas(const QList<Coluna> &colunas, double largura);
    int size() const { return int(m_cols.size()); }
    QRectF celula(int i, double y, double h) const;

    // The black strip with the captions, "|" between them.
    void faixa(rpt::Band &b, double y, double h, double pointSize = 7.5) const;
    // One line of cells, centred; `negrito` columns in bold.
    void linha(rpt::Band &b, double y, double h, const QStringList &cells, const QList<int> &negrito = {},
               double pointSize = 8) const;

private:
    QList<Coluna> m_cols;
    QList<double> m_x, m_w;
};

// Empty for a null value; the masks "####0.000" and "##0.0" otherwise.
QString tempoOuVazio(const QVariant &v);
QString velocidadeOuVazio(const QVariant &v);

}  // namespace reports
