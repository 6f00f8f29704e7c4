#pragma once
// A lamp of the light tree, a track-sensor mark or a status light. It shows
// one of the colour names LiveDisplay uses ("yellow", "silver", "red", "lime",
// "blue", "green") or, when dark (empty name), its pale unlit look, so an
// unlit lamp still reads as a lamp from across the booth.

#include <QColor>
#include <QWidget>

class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString cor READ colour WRITE setColour)
public:
    enum class Shape { Circle, Mark };

    Lamp(const QString &objectName, Shape shape, const QColor &unlit, QWidget *parent = nullptr);

    QString colour() const { return m_colour; }
    bool isLit() const { return !m_colour.isEmpty(); }
    static QColor colourOf(const QString &name);

public slots:
    void setColour(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
    QColor m_unlit;
    QString m_colour;
};
