#pragma once
// The live strip pnlCentral: both lanes' rows of values, their status, the
// captions, the small light tree pnlPinherinho and the track-sensor marks,
// over a picture of the track. It mirrors LiveDisplay (the protocol's view of
// the fields and lamps) and lays itself out by the side of the track where
// the timing booth stands.
//
// Everything sits on a fixed design canvas that is scaled as a whole to the
// space the window gives it, so no field moves or resizes while values come.

#include <QHash>
#include <QRect>
#include <QWidget>

class Lamp;
class LiveDisplay;
class QLabel;

class LiveStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 190;

    explicit LiveStrip(QWidget *parent = nullptr);

    // Takes every text and lamp from the display now and follows its changes.
    void attach(LiveDisplay *display);
    // Another control the display writes (lblTreeMode of the top panel).
    void addMirror(QLabel *label);

    // ladopista: "E" the booth on the left (lane A on top), "D" on the right
    // (mirrored, lane B on top); any other side changes only the captions.
    void ladopista(const QString &lado, const QString &s50m, const QString &s100m);
    // Jeep championships show reaction, total and status only.
    void aplicaJeep(bool jeep);
    // Rolling-start championships time the launch trap in the 60 ft column.
    void setRollingStart(bool largLancada);

    QString lado() const { return m_lado; }
    QLabel *field(const QString &name) const { return m_fields.value(name); }
    Lamp *lamp(const QString &name) const { return m_lamps.value(name); }

public slots:
    void setFieldText(const QString &control, const QString &text);
    void setLampColour(const QString &shape, const QString &colour);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Column { Reacao, Pes60, Inter1, Inter2, Velocidade, Pista, Total, Arvore, Colunas };
    struct Place {
        QRect rect;     // on the design canvas, or inside the tree for its lamps
        int fontPx = 0;
        bool inTree = false;
    };

    void montaCampos();
    void montaArvore();
    void place(QWidget *w, const QRect &rect, int fontPx = 0, bool inTree = false);
    QRect columnRect(Column c, int y, int h) const;
    int columnX(Column c) const;
    int columnW(Column c) const;
    void relayout();

    QString m_lado = QStringLiteral("E");
    bool m_jeep = false;
    QHash<QString, QLabel *> m_fields;
    QHash<QString, Lamp *> m_lamps;
    QHash<QWidget *, Place> m_places;
    QLabel *m_captions[Colunas] = {};
    QLabel *imgPistaE;
    QLabel *imgPistaD;
    QLabel *lblJeep;
    QWidget *pnlPinherinho;
};
