#pragma once
// The console's lane state: what the lane entry learns about each lane's car
// and category, and what both lanes share. The start sequence clears part of
// it on "Nova Largada"; the lane entry fills it; the save reads it.

#include <QString>

struct LaneState {
    int codVeiculo = 0;      // 0: no car on the lane
    int codCateg = 0;        // kept between starts
    QString txtPainel;       // the category's scoreboard text
    double tempoMin = 0;     // the category's minimum track time, 0 = none
    QString mataMata;        // MATA_MATA of the category chosen in the lane's list
    double melhorPista = 0;  // the car's best track time in the event
    int dial = 0;            // dial-in delay, milliseconds
    // The category's tree rules as the lane entry read them (lane A's drive
    // the handicap part of the check).
    int treeMode = 0;
    QString dialAuto;
};

struct ConsoleShared {
    QString mataMata = QStringLiteral("N");
    QString trocouLado = QStringLiteral("n");
    int ultVeiculoA = 0;
    int ultVeiculoB = 0;
    QString ultPlacaA;
    QString ultPlacaB;
};
