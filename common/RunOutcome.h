#pragma once
// Who won a pair: the one rule the hub, the time strips, the drivers'
// messages and the monitors share, so no driver is told a different outcome
// from the one stored.
//
// A run can win only when it is clean: a car on the lane, a total, no jump
// start, no disqualification, no missing time. A clean run beats one that is
// not; between two clean runs the car that crossed the line first wins,
// which in a handicap pair is the total plus the delay its lane's tree held
// it back. A car racing alone has nobody to beat, and two runs that are not
// clean, or that cross together, name nobody.

#include <QChar>
#include <QString>

namespace outcome {

// The total a jump start is stored with: a marker, never a time.
inline constexpr double kTotalQueimou = 99.999;

struct Lane {
    bool carro = false;   // a car ran on the lane
    QString status;       // stored or shown status; empty while the run is not settled
    bool desclassificado = false;
    double total = 0;     // TFINAL, s
    int dialMs = 0;       // the dial-in delay the controller gave this lane's tree

    bool limpa() const;
    // The moment the car crossed the line, counted from the first green.
    double chegada() const { return total + dialMs / 1000.0; }
};

// 'A', 'B', or a null QChar when nobody wins.
QChar vencedor(const Lane &a, const Lane &b);

}  // namespace outcome
