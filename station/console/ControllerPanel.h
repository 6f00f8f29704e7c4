#pragma once
// What the settings window needs of the console to drive the controller and
// its scoreboards: the command queue, the protocol (which holds totalPlacar),
// status bar panel 3, and the operator's last choices, kept while the
// station runs so each opening shows what was last sent.

#include <QString>

class CommandQueue;
class ControllerProtocol;
class QLabel;

struct PanelChoices {
    QString lampada = QStringLiteral("350");  // cbTmrLamp, as last confirmed
    int modoTree = 0;                         // rgModeTree, as last confirmed: 0 "PRO"
    int brilho = 0;                           // rgBrilhoPlacar: 0 "100%"
    int tempos = 0;                           // rgTempoPlacar: 0 "SIM"
};

struct ControllerPanel {
    CommandQueue *queue = nullptr;
    ControllerProtocol *protocol = nullptr;
    QLabel *panel3 = nullptr;
    PanelChoices *choices = nullptr;
};
