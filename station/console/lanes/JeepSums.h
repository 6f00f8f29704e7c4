#pragma once
// Jeep championships rank a car by the sum of its two runs of one heat, one
// on each side of the track. Once a lane's run is written, its valid run of
// the same heat on the other side (if any) makes the pair: the sum goes to
// RESULT_JEEP.

#include <QSqlDatabase>
#include <QString>

namespace jeep {

// The sum as the console shows it: whole minutes, ":", seconds with three
// decimals and the decimal comma, not padded ("1:5,123").
QString somaTexto(double seconds);

// The other side's total plus this lane's total, less the penalty (whole seconds).
double soma(double outroLado, double proprio, int penalizacao);

struct Lane {
    int codEvento = 0;
    int codVeiculo = 0;
    int codCateg = 0;
    QString bateria;   // compared as text: "1" and "11" are different heats
    QString lado;      // this lane's side, "Esquerda" or "Direita"
    double tfinal = 0;
    int penalizacao = 0;
};

// Inside the caller's transaction: finds the other side's valid run (the
// newest when there are several), stores the sum and returns its text;
// empty when the pair is not complete. Throws VelardaError on a database error.
QString gravaSoma(const QSqlDatabase &db, const Lane &lane, double *sum = nullptr);

}  // namespace jeep
