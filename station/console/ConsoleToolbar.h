#pragma once
// The console's toolbar ToolBar1: the start buttons, whose captions and
// enabled flags are the state of the start sequence, the run buttons, the
// status lights and the countdown panel.

#include <QObject>

class Lamp;
class QAction;
class QLabel;
class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

class ConsoleToolbar : public QObject {
    Q_OBJECT
public:
    explicit ConsoleToolbar(QMainWindow *window);

    // Caption and icon together, as the design switches them.
    static void setCaption(QToolButton *button, const QString &caption, int imageIndex);

    QToolBar *ToolBar1;
    QToolButton *btnNova;
    QToolButton *btnAlinhar;
    QToolButton *btnLargada;
    QToolButton *btnLerDados;
    QToolButton *btnSalvar;
    QToolButton *btnTicket;
    QToolButton *btnCancelar;
    QToolButton *btnMiniPlacar;
    QToolButton *btnExportWeb;
    QToolButton *ToolButton1;  // "Fechar Pista"
    QToolButton *ToolButton3;  // "Check" whatever the state
    QToolButton *btnTrocaPista;
    QAction *btnTrocaPistaVisivel;  // a toolbar shows and hides its widgets through their actions
    Lamp *spEnviaWhats;
    QLabel *lblWhatps;
    Lamp *spPainelLive;
    Lamp *spMataMata;
    QWidget *pnlContagem;  // the walk-over countdown's controls (WalkOverCountdown)
};
