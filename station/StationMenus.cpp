#include "StationMenus.h"

#include "Cadastros.h"
#include "ConsoleMenu.h"
#include "TfrmPrincipal.h"

void ligaMenus(TfrmPrincipal *principal, TDM *dm)
{
    ConsoleMenu *menu = principal->menu();
    const struct {
        const char *entry;
        void (*open)(TDM *, QWidget *);
    } cadastros[] = {
        {"Veiculos1", &registration::Veiculos1Click},
        {"Categorias1", &registration::Categorias1Click},
        {"Eventos1", &registration::Eventos1Click},
        {"Campeonatos1", &registration::Campeonatos1Click},
        {"Organizador1", &registration::Organizador1Click},
    };
    for (const auto &c : cadastros) {
        auto open = c.open;
        menu->setOpener(QLatin1String(c.entry), [open, dm](QWidget *parent) { open(dm, parent); });
    }
}
