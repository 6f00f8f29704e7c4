/*
 * Paints a lamp as an antialiased circle or a rounded mark. It uses the named colour when lit and
 * its fixed unlit colour when the name is empty, and it repaints only when the name actually
 * changes.
 */
#include "Lamp.h"

#include <QPainter>
#include <QRadialGradient>

Lamp::Lamp(const QString &objectName, Shape shape, const QColor &unlit, QWidget *parent)
    : QWidget(parent), m_shape(shape), m_unlit(unlit)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The six display names map to fixed tones; any other name goes to QColor's own parsing, so
// "#FF0000" also works.
QColor Lamp::colourOf(const QString &name)
{
    if (name == QLatin1String("yellow"))
        return QColor(0xFF, 0xE0, 0x00);
    if (name == QLatin1String("silver"))
        return QColor(0xC0, 0xC0, 0xC0);
    if (name == QLatin1String("red"))
        return QColor(0xFF, 0x1E, 0x1E);
    if (name == QLatin1String("lime"))
        return QColor(0x00, 0xFF, 0x00);
    if (name == QLatin1String("blue"))
        return QColor(0x30, 0x60, 0xFF);
    if (name == QLatin1String("green"))
        return QColor(0x00, 0xC8, 0x3C);
    return QColor(name);
}

void Lamp::setColour(const QString &name)
{
    // The same name again skips the repaint, so repeated updates cost nothing.
    if (name == m_colour)
        return;
    m_colour = name;
    update();
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the 1.2-pixel outline is not clipped at the widget edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor c = isLit() ? colourOf(m_colour) : m_unlit;
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.2));
    if (m_shape == Shape::Mark) {
        p.setBrush(c);
        // Corner radius is a third of the height: a 15-pixel-high mark gets 5-pixel corners.
        p.drawRoundedRect(r, r.height() / 3, r.height() / 3);
        return;
    }
    if (isLit()) {
        // A bright centre reads as light, not as a painted dot.
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, c.lighter(170));
        g.setColorAt(0.55, c);
        g.setColorAt(1, c.darker(130));
        p.setBrush(g);
    } else {
        p.setBrush(c);
    }
    p.drawEllipse(r);
}
