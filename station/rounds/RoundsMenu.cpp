/*
 * Each menu handler builds its window on the stack, runs it through dlg::exec, and the window is
 * destroyed when the handler returns.
 */
#include "RoundsMenu.h"

#include "Dialogs.h"
#include "TfrmAreaRodada.h"
#include "TfrmCadDesclassica.h"

namespace rounds {

void Rodadas1Click(TDM *dm, QWidget *parent)
{
    TfrmAreaRodada window(dm, parent);
    dlg::exec(&window);
}

void Desclassificar1Click(TDM *dm, QWidget *parent)
{
    TfrmCadDesclassica window(dm, parent);
    dlg::exec(&window);
}

}  // namespace rounds
