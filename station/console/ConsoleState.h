#pragma once
// What both lanes of the console share. Each lane's own state is the lane
// entry's LaneData, kept by its lane panel.

#include <QString>


struct ConsoleShared {
    QString mataMata = QStringLiteral("N");
    QString trocouLado = QStringLiteral("n");
    int ultVeiculoA = 0;
    int ultVeiculoB = 0;
    QString ultPlacaA;
    QString ultPlacaB;
};
