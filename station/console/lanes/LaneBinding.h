#pragma once
// Ties one lane's controls on the main window to the lane entry: the
// category list and picker button, the car box (digits only, Enter looks
// the car up), the heat box, the labels and the two grids. The window only
// builds the controls and hands them over.

#include <QChar>
#include <QObject>
#include <functional>

class LaneEntry;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;
class TDM;

struct LaneControls {
    QToolButton *btnSelCat = nullptr;   // btnSelCatA
    QComboBox *DBLBoxCat = nullptr;     // DBLBoxCatA: the championship's categories by SIGLA
    QLabel *lblCateg = nullptr;
    QLabel *lblTMin = nullptr;
    QLabel *lblDial = nullptr;          // lane A only
    QLineEdit *edtPlaca = nullptr;
    QComboBox *cbBateria = nullptr;
    QLabel *lblPiloto = nullptr;
    QLabel *DBTextVeiculo = nullptr;    // DBText5: VEICULO of the car
    QLabel *DBTextCelular = nullptr;    // DBText7: CELULAR of the car
    QLabel *lblPos = nullptr;
    QLabel *lblMelhorTempo = nullptr;
    QLabel *lbltmpDial = nullptr;
    QTableView *gridTempos = nullptr;   // DBGrid1: the car's runs
    QTableView *gridPilotos = nullptr;  // DBGrid2: the category's cars
};

class LaneBinding : public QObject {
    Q_OBJECT
public:
    // catAleat: the item of rgCatAleat (0 "SIM", 1 "NAO"). picker: the
    // category picker (TfrmBuscaCateg), returning a code or 0.
    LaneBinding(LaneEntry *lanes, TDM *dm, const LaneControls &a, const LaneControls &b,
                std::function<int()> catAleat, QObject *parent = nullptr);

    std::function<int(QChar lane)> picker;

    // Refills both category lists from the data module (after a register changed them).
    void fillCategoryLists();
    // The labels and boxes as the lane entry left them.
    void mirror();

public slots:
    void btnSelCatAClick() { selCat(QLatin1Char('A')); }
    void btnSelCatBClick() { selCat(QLatin1Char('B')); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const LaneControls &controls(QChar lane) const { return lane == QLatin1Char('B') ? m_b : m_a; }
    void bind(QChar lane);
    void selCat(QChar lane);
    void escolheDaLista(QChar lane);
    bool teclaPlaca(QChar lane, QKeyEvent *key);
    bool eventoLista(QChar lane, QEvent *event);
    bool teclaBateria(QChar lane, QKeyEvent *key);

    LaneEntry *m_lanes;
    TDM *m_dm;
    LaneControls m_a, m_b;
    std::function<int()> m_catAleat;
    bool m_mirroring = false;
    bool m_andando = false;               // a key walks a closed category list
    bool m_pendente[2] = {false, false};  // lane A, B: a walked-to category not yet taken
    QString m_digitado[2];                // lane A, B: letters typed since the list took the focus
};
