#pragma once
// A value field of the live strip: the text as the protocol formats it,
// painted right-aligned in seven-segment digits over the dim ghost of all
// segments, like the scoreboards by the track. Texts the segment face cannot
// show (a status word, a bad value) are painted in the caption face.

#include <QColor>
#include <QLabel>

class ValueField : public QLabel {
    Q_OBJECT
public:
    ValueField(const QString &objectName, const QColor &colour, QWidget *parent = nullptr);

    // Seven-segment faces have no comma: the decimal comma lights the point.
    static QString segmentText(const QString &text);
    static bool segmentsCanShow(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
