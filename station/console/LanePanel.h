#pragma once
// One lane's panel (pnlPistaA / pnlPistaB): the category, the car box, the
// car's pilot, position and best time, its runs and the category's cars.
// The lane entry fills it; the start sequence opens and closes it for a run.

#include "ConsoleState.h"
#include "LaneState.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

class LanePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 204;

    LanePanel(QChar lane, QWidget *parent = nullptr);

    QChar lane() const { return m_lane; }
    LaneData state;  // the lane entry works on it directly

    // "Nova Largada": the car box enabled and empty, the lists enabled, the
    // car's figures back to zero.
    void abreCorrida();
    // "Cancelar": the car box and the lists disabled, the pilot emptied.
    void fechaCorrida();

    QLabel *caption;           // Label19 "Pista A (Esquerda)" / Label20 " Pista B (Direita)"
    QToolButton *btnSelCat;
    QComboBox *DBLBoxCat;
    QLabel *lblCateg;
    QLabel *lblTMin;
    QLabel *lblDial = nullptr;  // lane A only
    QLineEdit *edtPlaca;
    QComboBox *cbBateria;
    QLabel *lblPiloto;
    QLabel *DBTextVeiculo;
    QLabel *DBTextCelular;
    QLabel *lblPos;
    QLabel *lblMelhorTempo;
    QLabel *lbltmpDial;
    QTableView *gridTempos;    // DBGrid1 / DBGrid4: the car's runs
    QTableView *gridPilotos;   // DBGrid2 / DBGrid3: the category's cars
    QToolButton *btnCadVeiculo;  // SpeedButton1 / SpeedButton2

signals:
    // Where the lane entry reopens the category's cars and closes the car's runs.
    void corridaAberta();
    // Where the lane entry closes the lane's car records.
    void corridaFechada();

private:
    QChar m_lane;
};
