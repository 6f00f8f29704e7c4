#include "Cadastros.h"

#include "Dialogs.h"
#include "NamedQuery.h"
#include "TDM.h"
#include "TfrmCadCampeonato.h"
#include "TfrmCadCategoria.h"
#include "TfrmCadEvento.h"
#include "TfrmCadVeiculo.h"
#include "TfrmOrganizador.h"

namespace registration {

namespace {
// The photo flag is "s" only while the vehicle window is open, whatever way
// it closes.
struct FotoFlag {
    explicit FotoFlag(TDM *dm) : m_dm(dm) { m_dm->fotoFlag = QStringLiteral("s"); }
    ~FotoFlag() { m_dm->fotoFlag = QStringLiteral("n"); }
    TDM *m_dm;
};

void reabre(NamedQuery *q)
{
    q->cancel();
    q->close();
    q->open();
}
}  // namespace

void Veiculos1Click(TDM *dm, QWidget *parent)
{
    {
        FotoFlag flag(dm);
        TfrmCadVeiculo window(dm, parent);
        dlg::exec(&window);
    }
    // A row still being typed is dropped; the list shows what is stored.
    reabre(dm->qryVeiculo);
}

void Categorias1Click(TDM *dm, QWidget *parent)
{
    {
        TfrmCadCategoria window(dm, parent);
        dlg::exec(&window);
    }
    reabre(dm->qryCategoria);
    reabre(dm->qryVerShark);
}

void Eventos1Click(TDM *dm, QWidget *parent)
{
    TfrmCadEvento window(dm, parent);
    dlg::exec(&window);
}

void Campeonatos1Click(TDM *dm, QWidget *parent)
{
    TfrmCadCampeonato window(dm, parent);
    dlg::exec(&window);
}

void Organizador1Click(TDM *dm, QWidget *parent)
{
    TfrmOrganizador window(dm, parent);
    dlg::exec(&window);
}

}  // namespace registration
