#pragma once
// The operator's side of a start: "Nova Largada", the check button, "Largada",
// "Cancelar", "Ler Dados", "Fechar Pista" and the auto-start choice. The
// captions and enabled flags of the start buttons are the state: the
// protocol's notices set them (mirrored here into the buttons) and the
// handlers read the captions to decide what to do.

#include <QObject>
#include <functional>

class ConsoleToolbar;
class ControllerLink;
class LanePanel;
class QWidget;
struct ConsoleShared;

class StartSequence : public QObject {
    Q_OBJECT
public:
    StartSequence(ControllerLink *link, ConsoleToolbar *toolbar, LanePanel *laneA, LanePanel *laneB,
                  ConsoleShared *shared, QWidget *dialogParent);

    // The configuration's LADO_PISTA, read when a run opens.
    void setLadoPista(std::function<QString()> ladoPista) { m_ladoPista = std::move(ladoPista); }

public slots:
    void btnNovaClick();
    void btnAlinharClick();
    void btnLargadaClick();
    void btnCancelarClick();
    void btnLerDadosClick();
    void ToolButton1Click();
    void ToolButton3Click();
    void rgAutoStartClick(int item);
    // The protocol's button state into btnAlinhar and btnLargada.
    void mostraBotoes();

signals:
    // After "Nova Largada" has cleared the lanes (the monitors and the lane
    // entry follow it).
    void corridaAberta();

private:
    bool sensorFimContinua(QChar lane);
    void log(const QString &mark);

    ControllerLink *m_link;
    ConsoleToolbar *m_bar;
    LanePanel *m_a;
    LanePanel *m_b;
    ConsoleShared *m_shared;
    QWidget *m_parent;
    std::function<QString()> m_ladoPista;
};
