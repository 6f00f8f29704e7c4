/*
 * Paints a label's text right-aligned in its colour. Text made only of digits, points, commas,
 * colons, minus signs and spaces is drawn in the label's font over a dim copy of itself. In that
 * copy every digit, minus and space becomes '8'. Any other text is drawn plainly in a smaller
 * caption font.
 */
#include "ValueField.h"

#include "ConsoleLook.h"

#include <QPainter>

ValueField::ValueField(const QString &objectName, const QColor &colour, QWidget *parent)
    : QLabel(parent), m_colour(colour)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString ValueField::segmentText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

// Empty text passes, so it takes the segment path with an empty ghost.
bool ValueField::segmentsCanShow(const QString &text)
{
    for (const QChar c : text)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(':') ||
              c == QLatin1Char('-') || c == QLatin1Char(' ')))
            return false;
    return true;
}

void ValueField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect r = contentsRect().adjusted(0, 0, -2, 0);
    const QString t = text();
    if (!segmentsCanShow(t)) {
        // pixelSize() is -1 for a font sized in points, so the floor of 10 pixels applies then.
        QFont f = look::text(qMax(10, font().pixelSize() * 6 / 10));
        p.setFont(f);
        p.setPen(m_colour);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
        return;
    }
    p.setFont(font());
    const QString shown = segmentText(t);
    // The ghost: every segment of every digit position, dimly.
    QString ghost = shown;
    // Points and colons stay in place, so the ghost is as long as the shown text: "-1.50" gives
    // "88.88".
    for (QChar &c : ghost)
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char(' '))
            c = QLatin1Char('8');
    QColor dim = m_colour;
    dim.setAlpha(34);
    p.setPen(dim);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, ghost);
    p.setPen(m_colour);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, shown);
}
