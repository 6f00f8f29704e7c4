/*
 * Builds the live strip on a fixed kWidth×kHeight design grid. It holds a track picture, the light
 * tree, and for each lane seven timing fields, a status label and seven track marks. Each widget's
 * design rectangle and font size sit in m_places. relayout scales them all by one factor that
 * keeps the aspect ratio and centres the result. ladopista recomputes the rectangles for the booth
 * side, with lane A on top for "E" and lane B on top for "D". attach copies a LiveDisplay's texts
 * and lamp colours by object name and follows its changes; names that no widget carries are
 * ignored.
 */
#include "LiveStrip.h"

#include "ConsoleLook.h"
#include "Lamp.h"
#include "LiveDisplay.h"
#include "ValueField.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Columns of the booth-on-the-left layout, left to right; the other side is
// its mirror image.
struct ColumnSpec {
    int x;
    int w;
};
// Indexed by Column: the first seven entries line up with kLaneFields, Column(i) in ladopista and
// the captions, and the last is the tree's. Reordering one list without the others puts fields
// under the wrong captions.
constexpr ColumnSpec kColumns[] = {
    {8, 150},     // status and reaction, stacked
    {280, 140},   // 60 ft
    {470, 140},   // first intermediate point
    {628, 140},   // second intermediate point
    {786, 115},   // speed
    {919, 140},   // track
    {1080, 192},  // total
    {168, 96},    // the tree
};

// Rows: the lane on top and the lane below, captions between them.
constexpr int kTopY = 22, kBottomY = 114, kValueH = 46;
// The total starts higher and is taller than the other values, so the top lane's total spans 16–72
// against 22–68 and both centre on about the same line.
constexpr int kTotalTopY = 16, kTotalBottomY = 108, kTotalH = 56;
constexpr int kCaptionY = 80, kCaptionH = 24;
// The status labels sit outside the values: above the top lane (0–22) and below the bottom lane
// (164–186).
constexpr int kStatusTopY = 0, kStatusBottomY = 164, kStatusH = 22;
constexpr int kMarkTopY = 3, kMarkBottomY = 172, kMarkW = 30, kMarkH = 15;
constexpr int kValuePx = 32, kTotalPx = 42, kCaptionPx = 16, kStatusPx = 16;
constexpr int kTreeY = 4, kTreeH = 182;

// Same order as Column: index 0, the reaction field, is drawn yellow and index 6, the total,
// green.
const char *const kLaneFields[] = {"lblR", "lblP", "lbl50", "lbl100", "lblV", "lblPista", "lblF"};

// Drawn at design size and scaled by the label. The mirrored copy is flipped on both axes, so the
// start line and the finish checker change ends and the lanes swap top and bottom.
QPixmap trackPicture(bool mirrored)
{
    QImage img(LiveStrip::kWidth, LiveStrip::kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient asphalt(0, 0, 0, LiveStrip::kHeight);
    asphalt.setColorAt(0, QColor(0x24, 0x24, 0x26));
    asphalt.setColorAt(0.5, QColor(0x2E, 0x2E, 0x31));
    asphalt.setColorAt(1, QColor(0x24, 0x24, 0x26));
    p.fillRect(img.rect(), asphalt);
    // Lane edges and the centre line between the two lanes.
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xE8, 150), 3));
    p.drawLine(0, 12, LiveStrip::kWidth, 12);
    p.drawLine(0, LiveStrip::kHeight - 12, LiveStrip::kWidth, LiveStrip::kHeight - 12);
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x20, 110), 3, Qt::DashLine));
    p.drawLine(0, LiveStrip::kHeight / 2, LiveStrip::kWidth, LiveStrip::kHeight / 2);
    // Start line behind the tree, finish line before the total.
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 120), 4));
    p.drawLine(272, 12, 272, LiveStrip::kHeight - 12);
    // Two columns of 6-pixel squares at x 1066 and 1072, the second shifted down 6 pixels, give
    // the checkered finish.
    for (int y = 12; y < LiveStrip::kHeight - 12; y += 12)
        for (int c = 0; c < 2; ++c)
            p.fillRect(1066 + c * 6, y + (c ? 6 : 0), 6, 6, QColor(0xFF, 0xFF, 0xFF, 90));
    p.end();
    return QPixmap::fromImage(mirrored ? img.mirrored(true, true) : img);
}

// Empty text shows no box at all, "Queimou" shows red, and any other text shows grey.
QString statusStyle(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("background: transparent;");
    if (text == QLatin1String("Queimou"))
        return QStringLiteral("background: #E01818; color: white; border-radius: 4px; padding: 0 6px;");
    return QStringLiteral("background: #C8C8C8; color: black; border-radius: 4px; padding: 0 6px;");
}

}  // namespace

LiveStrip::LiveStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCentral"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, look::strip);
    setPalette(pal);
    // The strip can shrink to half the design size; relayout scales everything down to match.
    setMinimumSize(kWidth / 2, kHeight / 2);

    imgPistaE = new QLabel(this);
    imgPistaE->setObjectName(QStringLiteral("imgPistaE"));
    imgPistaE->setPixmap(trackPicture(false));
    imgPistaE->setScaledContents(true);
    imgPistaD = new QLabel(this);
    imgPistaD->setObjectName(QStringLiteral("imgPistaD"));
    imgPistaD->setPixmap(trackPicture(true));
    imgPistaD->setScaledContents(true);
    // Only one track picture shows at a time; ladopista picks it.
    imgPistaD->hide();
    place(imgPistaE, QRect(0, 0, kWidth, kHeight));
    place(imgPistaD, QRect(0, 0, kWidth, kHeight));

    lblJeep = new QLabel(QStringLiteral("Versão JEEP"), this);
    lblJeep->setObjectName(QStringLiteral("lblJeep"));
    lblJeep->setAlignment(Qt::AlignCenter);
    lblJeep->setStyleSheet(QStringLiteral("color: #FF2828;"));
    lblJeep->hide();
    place(lblJeep, QRect(kWidth / 2 - 200, 0, 400, 40), 32);

    montaArvore();
    montaCampos();
    // Starts with the booth on the left and 50M/100M captions; this also sets every place
    // montaCampos left empty.
    ladopista(QStringLiteral("E"), QStringLiteral("50M"), QStringLiteral("100M"));
}

// Only records the place; geometry and fonts are applied in relayout. An inTree rectangle is
// relative to the tree panel.
void LiveStrip::place(QWidget *w, const QRect &rect, int fontPx, bool inTree)
{
    m_places.insert(w, Place{rect, fontPx, inTree});
}

void LiveStrip::montaCampos()
{
    const struct {
        Column col;
        const char *name;
        const char *text;
    } captions[] = {
        {Reacao, "lblReacao", "Reação"}, {Pes60, "lbl60", "60Pés"},   {Inter1, "lbl50m", "50M"},
        {Inter2, "lbl100m", "100M"},     {Velocidade, "lblVel", "km/h"}, {Pista, "lblPista", "Pista"},
        {Total, "lblChegada", "Total R+P"},
    };
    for (const auto &c : captions) {
        auto *l = new QLabel(QString::fromUtf8(c.text), this);
        l->setObjectName(QLatin1String(c.name));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(c.col == Reacao ? QStringLiteral("color: black; background: #FFEC00; border-radius: 3px;")
                                         : QStringLiteral("color: white; background: black; border-radius: 3px;"));
        m_captions[c.col] = l;
        // An empty rectangle for now; ladopista gives each caption its place.
        place(l, QRect());
    }

    for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        for (int i = 0; i < 7; ++i) {
            const QString name = QLatin1String(kLaneFields[i]) + lane;
            QColor colour = look::valueWhite;
            if (i == 0)
                colour = look::valueYellow;
            else if (i == 6)
                colour = look::totalGreen;
            auto *f = new ValueField(name, colour, this);
            m_fields.insert(name, f);
            place(f, QRect());
        }
        auto *status = new QLabel(this);
        status->setObjectName(QStringLiteral("lblStatus") + lane);
        status->setAlignment(Qt::AlignCenter);
        m_fields.insert(status->objectName(), status);
        place(status, QRect());
        // The partial speeds only feed the hub; they are never shown.
        for (const char *hidden : {"lblVB", "lblVC"}) {
            auto *h = new QLabel(this);
            h->setObjectName(QLatin1String(hidden) + lane);
            h->hide();
            m_fields.insert(h->objectName(), h);
        }
        // Seven marks per lane, each lit silver from the start and placed by ladopista.
        for (const char s : {'C', 'D', 'E', 'F', 'G', 'I', 'J'}) {
            auto *mark = new Lamp(QStringLiteral("spE_") + lane + QLatin1Char(s), Lamp::Shape::Mark,
                                  Lamp::colourOf(LiveDisplay::silver), this);
            mark->setColour(LiveDisplay::silver);
            m_lamps.insert(mark->objectName(), mark);
            place(mark, QRect());
        }
    }
    // Placeholders: "Status A"/"Status B"; every name starting "lblV", including the hidden
    // lblVB/lblVC, gets "000.0"; everything else gets "00.000".
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("lblStatus")))
            it.value()->setText(QStringLiteral("Status ") + it.key().right(1));
        else if (it.key().startsWith(QLatin1String("lblV")))
            it.value()->setText(QStringLiteral("000.0"));
        else
            it.value()->setText(QStringLiteral("00.000"));
    }
}

void LiveStrip::montaArvore()
{
    pnlPinherinho = new QWidget(this);
    pnlPinherinho->setObjectName(QStringLiteral("pnlPinherinho"));
    pnlPinherinho->setAutoFillBackground(true);
    QPalette pal = pnlPinherinho->palette();
    pal.setColor(QPalette::Window, look::treeBackground);
    pnlPinherinho->setPalette(pal);

    // The tree's housing: a pole and a darker face behind each lane's lamps.
    const int w = kColumns[Arvore].w;
    QPixmap housing(w, kTreeH);
    housing.fill(look::treeBackground);
    {
        QPainter p(&housing);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(w / 2 - 3, 0, 6, kTreeH), QColor(0x3A, 0x3A, 0x3A));
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 20, w / 2 - 10, kTreeH - 22), 6, 6);
        p.drawRoundedRect(QRectF(w / 2 + 6, 20, w / 2 - 10, kTreeH - 22), 6, 6);
    }
    auto *Image1 = new QLabel(pnlPinherinho);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(housing);
    Image1->setScaledContents(true);
    place(Image1, QRect(0, 0, w, kTreeH), 0, true);

    // The unlit looks are the lamps' own hues, dimmed: on the dark tree a
    // pale lamp would read as a lit one from across the booth.
    const QColor unlitAmber(0x5E, 0x56, 0x1E), unlitGreen(0x1E, 0x50, 0x24), unlitRed(0x5A, 0x1C, 0x1C),
        unlitBlue(0x24, 0x2C, 0x66);
    const int small = 14, big = 22;
    // Lane centres a quarter in from each side: for a width of 96, x 25 for A and 71 for B.
    const int cxA = w / 4 + 1, cxB = 3 * w / 4 - 1;
    auto lamp = [&](const QString &name, int cx, int y, int size, const QColor &unlit) {
        auto *l = new Lamp(name, Lamp::Shape::Circle, unlit, pnlPinherinho);
        m_lamps.insert(name, l);
        place(l, QRect(cx - size / 2, y, size, size), 0, true);
        return l;
    };
    // The single blue lamp sits at the top centre, shared by both lanes.
    lamp(QStringLiteral("spAzul"), w / 2, 2, small, unlitBlue);
    for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        const int cx = lane == QLatin1Char('A') ? cxA : cxB;
        const QColor silver = Lamp::colourOf(LiveDisplay::silver);
        // Two rows of silver lamps (y 24 and 42), 8 pixels either side of the lane centre, lit
        // silver from the start.
        for (int i = 1; i <= 2; ++i) {
            lamp(QStringLiteral("spPS%1%2").arg(lane).arg(i), cx + (i == 1 ? -8 : 8), 24, small, silver)
                ->setColour(LiveDisplay::silver);
            lamp(QStringLiteral("spE%1A%2").arg(lane).arg(i), cx + (i == 1 ? -8 : 8), 42, small, silver)
                ->setColour(LiveDisplay::silver);
        }
        // Three amber lamps at y 60, 84 and 108, then green at 132 and red at 157, all 22 pixels
        // across.
        for (int i = 1; i <= 3; ++i)
            lamp(QStringLiteral("spA%1%2").arg(lane).arg(i), cx, 36 + i * 24, big, unlitAmber);
        lamp(QStringLiteral("spVE") + lane, cx, 132, big, unlitGreen);
        lamp(QStringLiteral("spQ") + lane, cx, 157, big, unlitRed);
    }
}

void LiveStrip::attach(LiveDisplay *display)
{
    // The current values are copied first, so a strip attached mid-run shows the present state,
    // and only then are later changes followed.
    for (auto it = display->texts().cbegin(); it != display->texts().cend(); ++it)
        setFieldText(it.key(), it.value());
    for (auto it = display->lamps().cbegin(); it != display->lamps().cend(); ++it)
        setLampColour(it.key(), it.value());
    connect(display, &LiveDisplay::textChanged, this, &LiveStrip::setFieldText);
    connect(display, &LiveDisplay::lampChanged, this, &LiveStrip::setLampColour);
}

// QHash::insert replaces an existing entry, so a mirror with a strip field's name takes over its
// updates and the strip's own label stops receiving text.
void LiveStrip::addMirror(QLabel *label) { m_fields.insert(label->objectName(), label); }

void LiveStrip::setFieldText(const QString &control, const QString &text)
{
    // An unknown name finds null and is ignored.
    QLabel *f = m_fields.value(control);
    if (!f)
        return;
    f->setText(text);
    if (control.startsWith(QLatin1String("lblStatus")))
        f->setStyleSheet(statusStyle(text));
}

void LiveStrip::setLampColour(const QString &shape, const QString &colour)
{
    if (Lamp *l = m_lamps.value(shape))
        l->setColour(colour);
}

int LiveStrip::columnX(Column c) const
{
    const ColumnSpec &s = kColumns[c];
    // "D" mirrors a column about the strip: x becomes kWidth - x - w, so the 60 ft column (x 280,
    // w 140) moves to kWidth - 420.
    return m_lado == QLatin1String("D") ? kWidth - s.x - s.w : s.x;
}

int LiveStrip::columnW(Column c) const { return kColumns[c].w; }

QRect LiveStrip::columnRect(Column c, int y, int h) const { return QRect(columnX(c), y, columnW(c), h); }

void LiveStrip::ladopista(const QString &lado, const QString &s50m, const QString &s100m)
{
    m_captions[Inter1]->setText(s50m);
    m_captions[Inter2]->setText(s100m);
    // The captions change even for an unknown side, which only relayouts with the current side.
    if (lado != QLatin1String("E") && lado != QLatin1String("D")) {
        relayout();
        return;
    }
    m_lado = lado;
    const bool e = lado == QLatin1String("E");
    imgPistaE->setVisible(e);
    imgPistaD->setVisible(!e);
    const QChar top = e ? QLatin1Char('A') : QLatin1Char('B');

    for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        const bool onTop = lane == top;
        for (int i = 0; i < 7; ++i) {
            const auto col = Column(i);
            // The reaction column sits at x 8; the status label shares it, above or below.
            QRect r = col == Total ? columnRect(col, onTop ? kTotalTopY : kTotalBottomY, kTotalH)
                                   : columnRect(col, onTop ? kTopY : kBottomY, kValueH);
            m_places[m_fields.value(QLatin1String(kLaneFields[i]) + lane)] =
                Place{r, col == Total ? kTotalPx : kValuePx, false};
        }
        m_places[m_fields.value(QStringLiteral("lblStatus") + lane)] =
            Place{columnRect(Reacao, onTop ? kStatusTopY : kStatusBottomY, kStatusH), kStatusPx, false};

        const int markY = onTop ? kMarkTopY : kMarkBottomY;
        auto centre = [this](Column c) { return columnX(c) + columnW(c) / 2; };
        const int e1 = centre(Inter2);
        // Marks F and G step 46 and 92 pixels from mark E in the direction of travel, leftward on
        // "D" where the columns are mirrored.
        const int dir = e ? 1 : -1;
        const QHash<char, int> xs{{'C', centre(Pes60)},     {'D', centre(Inter1)},
                                  {'E', e1},                {'F', e1 + dir * 46},
                                  {'G', e1 + dir * 92},     {'I', centre(Velocidade)},
                                  {'J', centre(Pista)}};
        for (auto it = xs.cbegin(); it != xs.cend(); ++it)
            m_places[m_lamps.value(QStringLiteral("spE_") + lane + QLatin1Char(it.key()))] =
                Place{QRect(it.value() - kMarkW / 2, markY, kMarkW, kMarkH), 0, false};
    }
    for (int c = 0; c < 7; ++c)
        m_places[m_captions[c]] = Place{columnRect(Column(c), kCaptionY, kCaptionH), kCaptionPx, false};
    // The tree panel is placed like any other widget; its lamps keep tree-relative places.
    m_places[pnlPinherinho] = Place{columnRect(Arvore, kTreeY, kTreeH), 0, false};
    relayout();
}

void LiveStrip::aplicaJeep(bool jeep)
{
    m_jeep = jeep;
    lblJeep->setVisible(jeep);
    // Jeep also hides the mirrored track picture; turning jeep off does not show it again.
    if (jeep)
        imgPistaD->hide();
    // Jeep hides the five intermediate columns' captions and both lanes' fields; the reaction,
    // status and total stay.
    for (Column c : {Pes60, Inter1, Inter2, Velocidade, Pista}) {
        m_captions[c]->setVisible(!jeep);
        for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')})
            m_fields.value(QLatin1String(kLaneFields[c]) + lane)->setVisible(!jeep);
    }
}

void LiveStrip::setRollingStart(bool largLancada)
{
    m_captions[Pes60]->setText(largLancada ? QStringLiteral("Vel. Inic") : QStringLiteral("60Pés"));
}

void LiveStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void LiveStrip::relayout()
{
    // One factor for both axes keeps the shape. For example, a widget twice the design width at
    // the design height gives s = 1 and a left margin of kWidth/2.
    const double s = std::min(width() / double(kWidth), height() / double(kHeight));
    const int ox = int((width() - kWidth * s) / 2);
    const int oy = int((height() - kHeight * s) / 2);
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        const Place &pl = it.value();
        const QRect &r = pl.rect;
        // Tree children live inside pnlPinherinho, whose own geometry is already offset, so they
        // take no offset.
        const int dx = pl.inTree ? 0 : ox;
        const int dy = pl.inTree ? 0 : oy;
        // Positions truncate but sizes round up, so neighbouring widgets do not leave one-pixel
        // gaps.
        it.key()->setGeometry(dx + int(r.x() * s), dy + int(r.y() * s), int(std::ceil(r.width() * s)),
                              int(std::ceil(r.height() * s)));
        if (pl.fontPx > 0) {
            const bool digits = qobject_cast<ValueField *>(it.key()) != nullptr;
            // ValueFields get the digit font, others the text font, never below 6 px: a 16 px
            // caption at s = 0.5 gives 8 px, and at s = 0.3 gives 6 px.
            it.key()->setFont(digits ? look::digits(std::max(6, int(pl.fontPx * s)))
                                     : look::text(std::max(6, int(pl.fontPx * s))));
        }
    }
}
