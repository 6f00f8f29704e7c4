#pragma once
// The console from the keyboard, the way a timing crew drives it all night:
// a function key for every step of a pair, a Tab order that follows the
// pair (lane A category, car, heat; lane B category, car, heat; check;
// start), and no control that changes the controller's state ever taking
// the focus by itself, so a Space or Enter meant for a box never checks,
// aligns, starts or aborts.
//
//   F1 Nova Largada    F2 / F3 category of lane A / B    F4 Salvar
//   F5 Ticket          F6 the check button (Check, Alinhar, Abortar)
//   F7 Largada (or its Abortar)    F8 Cancelar
//   F9 Próximo par (the first pair of the call list onto the lanes)

#include <QObject>

class QWidget;
class TfrmPrincipal;

class ConsoleKeys : public QObject {
    Q_OBJECT
public:
    explicit ConsoleKeys(TfrmPrincipal *window);

    // A key seen by the window before any control; true when it was one of
    // the console's.
    bool tecla(int key);
    // Where the focus goes when it must leave a control of the controller.
    QWidget *lugarSeguro() const;

private:
    void ordemTab();
    void guardaFoco();

    TfrmPrincipal *m_w;
};
