/*
 * Handlers for the "Relatorios" menu entries. Two of them open a print window modally on the
 * stack, so the window is freed when dlg::exec returns. The other two build a listing document
 * from the current championship or event and pass it to the Saida preview. A failed category read
 * shows an error and no document.
 */
#include "Relatorios.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "Listagens.h"
#include "NamedQuery.h"
#include "TDM.h"
#include "TfrmPrintClassificacao.h"
#include "TfrmPrintPilotosCateg.h"

namespace reports {

void Classificao1Click(TDM *dm, QWidget *parent)
{
    TfrmPrintClassificacao window(dm, parent);
    dlg::exec(&window);
}

void PilotosportegoriaC1Click(TDM *dm, QWidget *parent)
{
    TfrmPrintPilotosCateg window(dm, parent);
    dlg::exec(&window);
}

void ImprimirCategorias1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    // The statement is given as three fragments, and :cod_campeonato is bound by name before open.
    NamedQuery q(QLatin1String(TDM::kConnection),
                 {QStringLiteral("select * from categoria"), QStringLiteral("where COD_CAMPEONATO=:cod_campeonato"),
                  QStringLiteral("order by sigla")});
    q.setParam(QStringLiteral("cod_campeonato"), dm->codCampeonato());
    // A failed read shows the driver's message under a fixed prefix and returns before any
    // document is built.
    try {
        q.open();
    } catch (const VelardaError &e) {
        dlg::error(parent, QStringLiteral("Não foi possível ler as categorias:\n") + e.message(),
                   QStringLiteral("Imprimir Categorias"));
        return;
    }
    QList<listagens::CategoriaLinha> linhas;
    // Copies only SIGLA and CATEGORIA of each row, in the order the query sorted them.
    for (int row = 0; row < q.recordCount(); ++row)
        linhas.append({q.value(row, QStringLiteral("SIGLA")).toString(),
                       q.value(row, QStringLiteral("CATEGORIA")).toString()});
    saida.visualiza(listagens::categorias(cabecalhoListagem(dm, parent), linhas), parent);
}

void InformaesGerais1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    saida.visualiza(listagens::infoEvento(cabecalhoListagem(dm, parent)), parent);
}

}  // namespace reports
