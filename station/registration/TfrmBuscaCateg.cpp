/*
 * Category picker built on Picker. When shown, it lists every category of the current
 * championship, and the list narrows by acronym while the operator types. escolhe runs it modally
 * and can copy the whole chosen row out of qryBusca after the dialog closes, while the query still
 * holds the chosen record.
 */
#include "TfrmBuscaCateg.h"

#include "Dialogs.h"
#include "FormBinder.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <QLineEdit>

TfrmBuscaCateg::TfrmBuscaCateg(TDM *dm, QWidget *parent)
    : Picker(dm, QStringLiteral("SELECIONE A CATEGORIA"), QStringLiteral("Sigla:"), parent)
{
    setObjectName(QStringLiteral("frmBuscaCateg"));
    setWindowTitle(QStringLiteral("Localizar Categoria"));
    buildList({{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 90},
               {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 400}});
    // The format is set on the query and not on the grid, since TEMPO_MINIMO is not one of the
    // grid's columns.
    qryBusca->setFieldFormat(QStringLiteral("TEMPO_MINIMO"), FieldFormat::Time);
}

int TfrmBuscaCateg::escolhe(TDM *dm, QWidget *parent, QVariantMap *linha)
{
    TfrmBuscaCateg picker(dm, parent);
    dlg::exec(&picker);
    if (linha) {
        // The map is cleared first, so a reused map never keeps an earlier row's columns when
        // nothing is chosen.
        linha->clear();
        if (picker.resultado != 0)
            for (const QString &f : picker.qryBusca->fieldNames())
                linha->insert(f, picker.qryBusca->field(f));
    }
    return picker.resultado;
}

void TfrmBuscaCateg::showEvent(QShowEvent *event)
{
    Picker::showEvent(event);
    // The whole championship is listed at once. The box is cleared after the list opens, and
    // clearing it does not rerun the search, because only key releases do.
    abreLista(QString());
    m_pesquisa->clear();
    m_pesquisa->setFocus();
}

// The typed text is a bound value, never part of the SQL.
void TfrmBuscaCateg::abreLista(const QString &texto)
{
    // The query is closed and rebuilt on every call, so the new SQL and parameters take effect.
    qryBusca->close();
    qryBusca->clearSql();
    qryBusca->addSql(QStringLiteral("select * from categoria"));
    // Example: typed "pr" becomes the parameter "%PR%", which matches any acronym containing PR
    // once upper-cased.
    if (!texto.isEmpty())
        qryBusca->addSql(QStringLiteral("where upper(sigla) like :sigla and cod_campeonato = :cod_campeonato"));
    else
        qryBusca->addSql(QStringLiteral("where cod_campeonato = :cod_campeonato"));
    qryBusca->addSql(QStringLiteral("order by Sigla"));
    qryBusca->setParam(QStringLiteral("sigla"), QLatin1Char('%') + texto.toUpper() + QLatin1Char('%'));
    qryBusca->setParam(QStringLiteral("cod_campeonato"), m_dm->codCampeonato());
    registration::guarded(this, [this] { qryBusca->open(); });
}
