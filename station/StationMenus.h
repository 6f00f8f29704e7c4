#pragma once
class TDM;
class TfrmPrincipal;

// Gives the main window's menu entries their windows. Kept in the station's
// entry so that the console depends on none of the windows it opens.
void ligaMenus(TfrmPrincipal *principal, TDM *dm);

namespace web {
class WebAutoPublisher;
}
// The "Web" button's window and the automatic publishing after each save;
// the publisher belongs to the main window.
web::WebAutoPublisher *ligaPublicacao(TfrmPrincipal *principal, TDM *dm);

namespace images {
class AoVivo;
}
// "ao_vivo.png" after each save while the option is on; belongs to the main window.
images::AoVivo *ligaImagemAoVivo(TfrmPrincipal *principal, TDM *dm);
