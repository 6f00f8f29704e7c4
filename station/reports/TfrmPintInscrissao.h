#pragma once
// The signed inscription form "FICHA DE INSCRIÇÃO": one page per vehicle with
// its inscriptions in the current event, the inspector's boxes, the term of
// responsibility and the driver's signature line.

#include "Report.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

struct InscricaoCategoria {
    QString sigla;      // Sigla_categ
    QString categoria;  // Categ
};

struct FichaInscricao {
    QString campeonato, evento, local;  // current championship and event
    QDate data;                         // DATA of the event
    QString placa, piloto, veiculo, cidade, cpf, cnh;  // the vehicle's row
    QList<InscricaoCategoria> categorias;  // its inscriptions in the event
};

class TfrmPintInscrissao {
public:
    explicit TfrmPintInscrissao(const QList<FichaInscricao> &fichas) : m_fichas(fichas) {}

    void setLogo(const QImage &logo) { m_logo = logo; }
    // Loads "logotipo.bmp" from the program folder; false, with a message
    // naming the file and its folder, when it is missing or unreadable.
    bool carregaLogo(QString *erro);

    rpt::Document document() const;

    static QString termo();  // the term of responsibility

private:
    QList<FichaInscricao> m_fichas;
    QImage m_logo;
};

// "Imprimir Inscrição": loads the logo and prints the form without a dialog.
// A missing logo is told plainly through the dialog seam and nothing is
// printed; a printing failure likewise. Returns whether it printed.
using PrintFn = std::function<bool(const rpt::Document &, QString *error)>;
bool imprimirInscricao(const FichaInscricao &ficha, QWidget *parent = nullptr,
                       const PrintFn &print = PrintFn());
