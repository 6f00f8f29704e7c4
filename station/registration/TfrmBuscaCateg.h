#pragma once
// "Localizar Categoria": picks one category of the current championship.

#include <QVariantMap>

#include "Picker.h"

class TDM;

class TfrmBuscaCateg : public registration::Picker {
    Q_OBJECT
public:
    explicit TfrmBuscaCateg(TDM *dm, QWidget *parent = nullptr);

    // Shows the picker modally; the chosen category's CODIGO, or 0. When
    // linha is given it receives the chosen row's columns (SIGLA, CATEGORIA,
    // TEMPO_MINIMO, ...), empty when nothing was chosen.
    static int escolhe(TDM *dm, QWidget *parent, QVariantMap *linha = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void abreLista(const QString &texto) override;
};
