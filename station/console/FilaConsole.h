#pragma once
// "Na fila": the call list beside the console, docked on the main window.
// It shows the next pairs (the list's undecided duels and the pairs typed
// ahead, here or on another computer on the same database), takes new
// pairs typed as car numbers, and "Próximo par" (F9) puts the first pair
// on the lanes with its categories as if the crew had typed it. A pair
// leaves the list when its run is saved.

#include <QDockWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TDM;
class TfrmPrincipal;

class FilaConsole : public QDockWidget {
    Q_OBJECT
public:
    FilaConsole(TfrmPrincipal *window, TDM *dm);

    // Reads the list again (the round's duels followed first).
    void atualiza();
    // F9. False when there was no pair, or the lanes wait for "Nova Largada".
    bool proximoPar();

    QTableWidget *gridFila;
    QComboBox *cbFilaCat;
    QLineEdit *edtFilaA;
    QLineEdit *edtFilaB;
    QPushButton *btnFilaIncluir;
    QPushButton *btnFilaRemover;

public slots:
    void btnFilaIncluirClick();
    void btnFilaRemoverClick();

signals:
    // A pair typed in or taken out here: the public's call list is due.
    void filaMudou();

private:
    void carregaCategorias();
    void poeNaPista(QChar lane, int categoria, const QString &placa);

    TfrmPrincipal *m_w;
    TDM *m_dm;
    QTimer *m_relogio;
};
