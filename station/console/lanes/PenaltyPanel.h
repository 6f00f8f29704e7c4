#pragma once
// Panel2: each lane's penalty and bonus (whole seconds) and the jeep sum of
// the lane's two runs. The console shows it in jeep championships, where a
// false start cannot be saved without a penalty.

#include <QChar>
#include <QFrame>

class QLabel;
class QLineEdit;

class PenaltyPanel : public QFrame {
    Q_OBJECT
public:
    explicit PenaltyPanel(QWidget *parent = nullptr);

    QLineEdit *edtPenal(QChar lane) const { return lane == QLatin1Char('B') ? edtPenalB : edtPenalA; }
    QLabel *lblSoma(QChar lane) const { return lane == QLatin1Char('B') ? lblSomaB : lblSomaA; }
    // "Nova Largada": both penalties back to "0".
    void novaLargada();
    // The save asks for a lane's penalty: the panel shows and the box takes the focus.
    void pedePenalizacao(QChar lane);

    QLineEdit *edtPenalA;
    QLineEdit *edtPenalB;
    QLineEdit *edtBonusA;
    QLineEdit *edtBonusB;
    QLabel *lblSomaA;
    QLabel *lblSomaB;
};
