#pragma once
// The printing notice: a small tool window on top of everything, centred on
// the screen, shown for the two seconds the ticket takes to come out.

#include <QDialog>

class QLabel;

namespace kiosk {

class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget *parent = nullptr);
    QLabel *lblAguarde;

    // Shows the notice, waits (taking no keys) and removes it.
    static void mostrar(QWidget *parent, int ms = 2000);
};

}  // namespace kiosk
