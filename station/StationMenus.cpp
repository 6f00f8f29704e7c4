#include "StationMenus.h"

#include "Cadastros.h"
#include "ConsoleMenu.h"
#include "Relatorios.h"
#include "RoundsMenu.h"
#include "TfrmPrincipal.h"

void ligaMenus(TfrmPrincipal *principal, TDM *dm)
{
    ConsoleMenu *menu = principal->menu();
    const struct {
        const char *entry;
        void (*open)(TDM *, QWidget *);
    } entradas[] = {
        {"Veiculos1", &registration::Veiculos1Click},
        {"Categorias1", &registration::Categorias1Click},
        {"Eventos1", &registration::Eventos1Click},
        {"Campeonatos1", &registration::Campeonatos1Click},
        {"Organizador1", &registration::Organizador1Click},
        {"Desclassificar1", &rounds::Desclassificar1Click},
        {"Rodadas1", &rounds::Rodadas1Click},
        {"Classificao1", &reports::Classificao1Click},
        {"PilotosportegoriaC1", &reports::PilotosportegoriaC1Click},
        {"ImprimirCategorias1", [](TDM *dm, QWidget *p) { reports::ImprimirCategorias1Click(dm, p); }},
        {"InformaesGerais1", [](TDM *dm, QWidget *p) { reports::InformaesGerais1Click(dm, p); }},
    };
    for (const auto &c : entradas) {
        auto open = c.open;
        menu->setOpener(QLatin1String(c.entry), [open, dm](QWidget *parent) { open(dm, parent); });
    }
}
