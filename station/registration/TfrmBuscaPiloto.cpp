/*
 * Vehicle picker built on Picker, searching by car number or driver name within the current
 * championship. Its SQL and filter are static so another window can run the same search. escolhe
 * runs the dialog modally and returns the chosen CODIGO.
 */
#include "TfrmBuscaPiloto.h"

#include "Dialogs.h"
#include "FormBinder.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <QLineEdit>

TfrmBuscaPiloto::TfrmBuscaPiloto(TDM *dm, QWidget *parent)
    : Picker(dm, QStringLiteral("SELECIONE O VEICULO/PILOTO"), QStringLiteral("Pesquisar:"), parent)
{
    setObjectName(QStringLiteral("frmBuscaPiloto"));
    setWindowTitle(QStringLiteral("SELECIONE O VEICULO/PILOTO"));
    buildList({{QStringLiteral("PLACA"), QStringLiteral("PLACA"), 70},
               {QStringLiteral("VEICULO"), QStringLiteral("VEICULO"), 160},
               {QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 220},
               {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 140}});
}

int TfrmBuscaPiloto::escolhe(TDM *dm, QWidget *parent)
{
    TfrmBuscaPiloto picker(dm, parent);
    dlg::exec(&picker);
    return picker.resultado;
}

QStringList TfrmBuscaPiloto::sqlBusca()
{
    // The parentheses make the championship condition apply to both the number match and the name
    // match; without them, a name match from any championship would pass.
    return {QStringLiteral("select * from veiculo"), QStringLiteral("where (upper(placa) like :filtro"),
            QStringLiteral("or upper(piloto) like :filtro)"), QStringLiteral("and (cod_campeonato) = :cod_camp"),
            QStringLiteral("order by Piloto")};
}

QString TfrmBuscaPiloto::filtro(const QString &texto)
{
    // Example: "abc" becomes "%ABC%". An empty text becomes "%%", which matches every vehicle, so
    // erasing the typed text lists the whole championship.
    return QLatin1Char('%') + texto.toUpper() + QLatin1Char('%');
}

// Empty until the operator types: a championship may hold thousands of cars.
void TfrmBuscaPiloto::showEvent(QShowEvent *event)
{
    Picker::showEvent(event);
    // resultado is reset and the query closed on every show, so a reused picker opens with no list
    // and no earlier choice.
    resultado = 0;
    qryBusca->close();
    m_pesquisa->clear();
    m_pesquisa->setFocus();
}

void TfrmBuscaPiloto::abreLista(const QString &texto)
{
    qryBusca->close();
    qryBusca->setSql(sqlBusca());
    // The one :filtro value serves both LIKE conditions.
    qryBusca->setParam(QStringLiteral("filtro"), filtro(texto));
    qryBusca->setParam(QStringLiteral("cod_camp"), m_dm->codCampeonato());
    registration::guarded(this, [this] { qryBusca->open(); });
}
