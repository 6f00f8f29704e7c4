/*
 * A label for the public monitors that draws its text right-aligned in a bold face fitted to its
 * contents box. fit() keeps one base font per box size, fitted to the widest texts in m_widest,
 * and replaces it only when the text has letters (the fourteen-segment face) or is wider than the
 * box. paintEvent draws each character from a pixmap cache keyed by character. The cache is
 * cleared whenever the font or colour differs from the ones it was drawn with. setValue ignores a
 * text equal to the current one, so repeated values cause no refit or repaint.
 */
#include "MonitorDigits.h"

#include "ConsoleLook.h"

#include <algorithm>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

namespace {

bool temLetras(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

}  // namespace

MonitorDigits::MonitorDigits(const QString &objectName, const QString &text, const QColor &colour,
                             const QStringList &widest, QWidget *parent)
    : QLabel(text, parent), m_widest(widest)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    fit();
}

QString MonitorDigits::lettersFamily()
{
    // Resolved once per process: the first of the two font files that exists and registers a
    // family wins; otherwise letters fall back to the digits family.
    static const QString family = [] {
        for (const char *file : {"/usr/share/fonts/truetype/dseg/DSEG14Classic-Bold.ttf",
                                 "/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf"}) {
            if (!QFile::exists(QLatin1String(file)))
                continue;
            const QStringList families =
                QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QLatin1String(file)));
            if (!families.isEmpty())
                return families.first();
        }
        return look::digitsFamily();
    }();
    return family;
}

QFont MonitorDigits::fitted(const QString &family, const QStringList &texts, const QSize &box)
{
    // Measured once at a reference size; the face scales linearly.
    constexpr int kRef = 100;
    QFont f(family);
    f.setBold(true);
    f.setPixelSize(kRef);
    const QFontMetrics m(f);
    int largura = 1;
    for (const QString &t : texts)
        largura = std::max(largura, m.horizontalAdvance(t));
    const int altura = std::max(1, m.tightBoundingRect(QStringLiteral("8")).height());
    // Both ratios scale the 100 px reference: with widest advance 300 and box 200×60, "8" 70 high,
    // width gives 100·200·0.96/300 = 64 and height 100·60·0.86/70 ≈ 73.7, so 64 px is used; never
    // below 8 px.
    const double porLargura = double(kRef) * box.width() * 0.96 / largura;
    const double porAltura = double(kRef) * box.height() * 0.86 / altura;
    f.setPixelSize(std::max(8, int(std::min(porLargura, porAltura))));
    return f;
}

void MonitorDigits::setValue(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    fit();
}

void MonitorDigits::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

// Called for every value the controller sends: a figure that fits the face
// sized for the widest ones keeps it, without measuring anything again.
void MonitorDigits::fit()
{
    const QSize box = contentsRect().size();
    // The base face is refitted only when the box size changes, so a value of normal width costs
    // one width measurement.
    if (m_baseFor != box) {
        m_base = fitted(look::digitsFamily(), m_widest, box);
        m_baseFor = box;
    }
    const QString t = text();
    QFont f = m_base;
    if (temLetras(t))
        f = fitted(lettersFamily(), m_widest + QStringList{t}, box);
    else if (QFontMetrics(m_base).horizontalAdvance(t) > box.width())
        f = fitted(look::digitsFamily(), m_widest + QStringList{t}, box);
    if (f != font())
        setFont(f);
}

const QPixmap &MonitorDigits::glyph(QChar c, const QFontMetrics &m)
{
    // The cache key is the character alone; it is valid only because paintEvent clears it when
    // font or colour change.
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end())
        return *it;
    // A margin on both sides for the strokes that reach past the advance.
    const int pad = m.height() / 4;
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels so glyphs stay sharp on high-density screens; the pen starts pad
    // pixels in, on the baseline.
    QPixmap pix(QSize(m.horizontalAdvance(c) + 2 * pad, m.height()) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_glyphFont);
    p.setPen(m_glyphColour);
    p.drawText(pad, m.ascent(), QString(c));
    p.end();
    return *m_glyphs.insert(c, pix);
}

void MonitorDigits::paintEvent(QPaintEvent *)
{
    const QFont f = font();
    const QColor colour = palette().color(QPalette::WindowText);
    if (f != m_glyphFont || colour != m_glyphColour) {
        m_glyphs.clear();
        m_glyphFont = f;
        m_glyphColour = colour;
    }
    const QFontMetrics m(f);
    const QString t = text();
    int largura = 0;
    // Summed per character, matching how the characters are drawn one by one below.
    for (const QChar c : t)
        largura += m.horizontalAdvance(c);
    const QRect box = contentsRect();
    // Right-aligned and centred in height, as the label's alignment says.
    int x = box.right() + 1 - largura;
    const int y = box.top() + (box.height() - m.height()) / 2;
    const int pad = m.height() / 4;
    QPainter p(this);
    for (const QChar c : t) {
        // The pixmap carries pad pixels of margin on the left, so it is drawn pad to the left for
        // the character's origin to land at x.
        p.drawPixmap(x - pad, y, glyph(c, m));
        x += m.horizontalAdvance(c);
    }
}
