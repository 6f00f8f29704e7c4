#pragma once
// A figure of the public monitors: seven-segment digits as large as its box
// allows, so the times read from the far end of the track. Texts with
// letters ("QUEIMOU", "QUEI") take the fourteen-segment face of the same
// family, which draws every letter; the size stays fitted to the widest
// figure the label is meant for, so it does not jump from value to value.

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QStringList>

class MonitorDigits : public QLabel {
    Q_OBJECT
public:
    MonitorDigits(const QString &objectName, const QString &text, const QColor &colour,
                  const QStringList &widest, QWidget *parent = nullptr);

    // The seven-segment face, and the fourteen-segment one for letters.
    static QString lettersFamily();
    // The largest face whose digits and texts fit box.
    static QFont fitted(const QString &family, const QStringList &texts, const QSize &box);

    void setValue(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Each character is drawn once per face and kept as a picture: a value
    // arriving is a few pictures copied, not a few hundred pixels of outlines
    // filled again.
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();
    const QPixmap &glyph(QChar c, const QFontMetrics &m);
    QHash<QChar, QPixmap> m_glyphs;
    QFont m_glyphFont;
    QColor m_glyphColour;
    QStringList m_widest;
    QFont m_base;        // the face fitted to the widest figures, for this size
    QSize m_baseFor;
};
