#pragma once
// "SELECIONE O VEICULO/PILOTO": picks one vehicle of the current
// championship by car number or driver's name.

#include "Picker.h"

class TDM;

class TfrmBuscaPiloto : public registration::Picker {
    Q_OBJECT
public:
    explicit TfrmBuscaPiloto(TDM *dm, QWidget *parent = nullptr);

    // Shows the picker modally; the chosen vehicle's CODIGO, or 0.
    static int escolhe(TDM *dm, QWidget *parent);

    // The lines of the vehicle search, shared with the vehicle window: the
    // text goes in as the parameter :filtro ("%TEXT%"), the championship as
    // :cod_camp.
    static QStringList sqlBusca();
    static QString filtro(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    void abreLista(const QString &texto) override;
};
