#pragma once
// The station's reading of the timing controller's byte stream: framing of
// value messages (ended by a line feed) and notices (recognised the moment the
// buffer equals them), and every effect they have on the current-run values,
// the live display, the start buttons, the hub and the run log.
//
// Nothing here touches a widget: the main window mirrors LiveDisplay and
// buttons(), and connects the signals to the hub, the command queue, the
// scoreboard timers, the tree animation and the monitors.

#include "LiveDisplay.h"
#include "RunLog.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// One lane's values of the current run, named after the RESULTADOS columns
// they are saved into.
struct LaneValues {
    double REACAO = 0;
    double TPES = 0;
    double T50 = 0;
    double T100 = 0;
    double TVEL_FINAL = 0;
    double TPISTA = 0;
    double TFINAL = 0;
    double VEL_FINAL = 0;
    double VEL_PARC1 = 0;
    double VEL_PARC2 = 0;
    int VEL_INICIAL = 0;
    QString queimou = QStringLiteral("N");  // queimouA / queimouB: "S", "N" or ""
    // Set when the lanes are aligned: whether a car stands on the lane and
    // the dial-in delay its tree was sent (ms). Nobody wins against an empty
    // lane, and a delayed car's crossing is its total plus that delay.
    bool carro = true;
    int dialMs = 0;
};

// Captions, icons and enabled flags of the check button (btnAlinhar) and the
// start button (btnLargada): the state of the start sequence.
struct StartButtons {
    QString alinharCaption = QStringLiteral("Check");
    int alinharImage = 12;
    bool alinharEnabled = true;
    QString largadaCaption = QStringLiteral("Largada");
    bool largadaEnabled = true;

    bool operator==(const StartButtons &o) const
    {
        return alinharCaption == o.alinharCaption && alinharImage == o.alinharImage &&
               alinharEnabled == o.alinharEnabled && largadaCaption == o.largadaCaption &&
               largadaEnabled == o.largadaEnabled;
    }
    bool operator!=(const StartButtons &o) const { return !(*this == o); }
};

class ControllerProtocol : public QObject {
    Q_OBJECT
public:
    // A controller that never sends a line feed must not grow the buffer
    // without end; no real message comes near this.
    static constexpr int kMaxBuffer = 4096;

    explicit ControllerProtocol(QObject *parent = nullptr);

    // The bytes of one read, in order.
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    void feed(const char *data, qsizetype size);

    LaneValues &lane(QChar lane) { return lane == QLatin1Char('B') ? m_b : m_a; }
    const LaneValues &lane(QChar lane) const { return lane == QLatin1Char('B') ? m_b : m_a; }
    LaneValues &laneA() { return m_a; }
    LaneValues &laneB() { return m_b; }

    LiveDisplay &display() { return m_display; }
    RunLog &runLog() { return m_log; }
    const QString &buffer() const { return m_buffer; }

    // "0" until the controller reports its firmware.
    QString versaoControlador() const { return m_versao; }
    void setVersaoControlador(const QString &versao) { m_versao = versao; }
    // Above 4.3 the controller is of the newer kind. A version that is not a
    // number counts as the older kind, as before any version line.
    bool isNewerController() const;
    // The controller reported the start and its "fim" has not come: the cars
    // are still on the track.
    bool corridaEmCurso() const { return m_emCurso; }

    QString totalPlacar() const { return m_totalPlacar; }
    void setTotalPlacar(const QString &value) { m_totalPlacar = value; }

    // The current championship's LARG_LANCADA = "S" and VEL_MAX_LANCADO.
    void setRollingStart(bool largLancada, int velMaxLancado);

    // rgAutoStart: 0 "SIM", 1 "NAO" (the design's start choice).
    int autoStartItem() const { return m_autoStart; }
    void setAutoStartItem(int item) { m_autoStart = item; }

    const StartButtons &buttons() const { return m_buttons; }
    void setButtons(const StartButtons &buttons);
    // The caption and icon of the check button for the controller's kind:
    // "Check" (12) for the newer kind, "Alinhar" (7) for the older.
    void setAlinharByKind();

    // "Nova Largada": queimou "N", the run values zeroed except TVEL_FINAL and
    // TPISTA, the fields back to their zeros and the status texts emptied.
    void clearForNewRun();

    // Writes the run log under "log2" (what the controller's "stop" does).
    QString writeRunLogFile();

signals:
    // Each message as framed, before its effects: a value line (without its
    // line feed) or a notice. For readers of the raw exchange (the journal).
    void messageRead(const QString &message, bool notice);
    // Hub message key + ":" + value + "@".
    void hubMessage(const QString &key, const QString &value);
    // Hub message without value: key + "@" ("Largada@").
    void hubBareMessage(const QString &key);
    // A text for the controller port (through the command queue).
    void command(const QString &text);
    void buttonsChanged();
    // Status bar panel (3: the controller version).
    void statusPanelText(int panel, const QString &text);
    // rgAutoStart moved by a controller notice.
    void autoStartChanged(int item);
    // tmrTotalPlacarA / tmrTotalPlacarB are to start (totalPlacar "S").
    void startTotalPlacarTimer(QChar lane);
    // The controller started the light sequence: the station's tree
    // animation starts (amber 1 is already lit in the display).
    void treeAnimationStart();
    // A cause of the monitor table: the message key ("QA", "RA", "PA", "LA",
    // "CA", "VAA", "FA" and the B twins), "Largada", "fim" or "Alinhar".
    void monitorUpdate(const QString &cause);
    // The diagnostic view (Memo1).
    void diagnosticLine(const QString &line);
    void diagnosticCleared();
    // An error in the controller's data; it is already in the run log, so
    // this is for the status bar only.
    void errorOccurred(const QString &message);

private:
    enum class Notice;
    static const QHash<QString, Notice> &noticeTable();
    void onNotice(Notice notice);
    void onLine(const QString &message);
    void setLampsDark(bool withBlue);
    void applyValue(const QString &message);
    void fim();
    void largada();
    void sensor(const QString &notice);
    void changeButtons(const std::function<void(StartButtons &)> &change);
    void fail(const QString &message);
    void autoStart(int item, const QString &commandText);
    QString stamp() const;

    LaneValues m_a;
    LaneValues m_b;
    // A track time ("AJ"/"BJ") came since the last start: it is the value
    // shown and stored, never one worked out from the total.
    bool m_emCurso = false;
    bool m_pistaRecebidaA = false;
    bool m_pistaRecebidaB = false;
    LiveDisplay m_display;
    RunLog m_log;
    StartButtons m_buttons;
    QString m_buffer;
    bool m_overflowLogged = false;
    QString m_versao = QStringLiteral("0");
    QString m_totalPlacar;
    bool m_largLancada = false;
    int m_velMaxLancado = 0;
    int m_autoStart = 1;
    QHash<QString, Notice> m_notices;
};
