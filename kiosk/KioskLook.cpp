/*
 * Holds the building blocks both kiosk windows share: pictures, fonts, key mapping, the blocking
 * pause, panel factories and a grid model. A picture comes from an office file in the program
 * folder when one loads, and is otherwise painted by figuraDesenhada; PainelFigura caches it for
 * its current size. pausa runs through a replaceable hook kept in a function-local static, which
 * setPausa fills and an empty function clears. Every widget gets its type from fonte, so grids,
 * labels and buttons share one family.
 */
#include "KioskLook.h"

#include "ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>
#include <QThread>

namespace kiosk {

const char *const kInstrucaoPrincipal = "USE AS TECLAS  +  e  -  PARA SELECIONAR  e <ENTER> PARA CONTINUAR";
const char *const kInstrucaoResultados =
    "USE AS TECLAS:  +  e  -  PARA SELECIONAR  | <ENTER> PARA CONTINUAR | ESC PARA CANCELAR";
const char *const kNenhumRegistro = "NENHUM REGISTRO ENCONTRADO, TENTE NOVAMENTE";

namespace {

// Gives the base file name searched for each picture; the empty return only covers a value outside
// the enum.
QString nomeFigura(Figura f)
{
    switch (f) {
    case Figura::Fundo: return QStringLiteral("quiosque_fundo");
    case Figura::Cabecalho: return QStringLiteral("quiosque_cabecalho");
    case Figura::Rodape: return QStringLiteral("quiosque_rodape");
    }
    return QString();
}

// A band of chequered flag, the sport's own sign, readable from afar.
void xadrez(QPainter &p, const QRectF &area, double cell, const QColor &dark, const QColor &light)
{
    p.save();
    p.setClipRect(area);
    // Both counts round up by one cell, so a partial last column or row is drawn and then cut by
    // the clip; width 100 with cell 30 gives 4 columns, the fourth 10 pixels wide. save/restore
    // keep the caller's clip.
    const int cols = int(area.width() / cell) + 1, rows = int(area.height() / cell) + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            p.fillRect(QRectF(area.left() + c * cell, area.top() + r * cell, cell, cell),
                       (r + c) % 2 ? dark : light);
    p.restore();
}

// A function-local static exists as soon as pausa or setPausa first asks for it, whatever the
// order of static initialisation.
std::function<void(int)> &pausaAtual()
{
    static std::function<void(int)> current;
    return current;
}

}  // namespace

QString arquivoFigura(Figura f)
{
    // Tried in this order, so a .png hides a .jpg of the same name; only existence is checked
    // here, and figura() draws when the file will not load.
    for (const char *ext : {".png", ".jpg", ".bmp"}) {
        const QString path = programFolder() + nomeFigura(f) + QLatin1String(ext);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QImage figuraDesenhada(Figura f, const QSize &size)
{
    // At least 16x16, so an empty or tiny widget still gets a paintable image; 0x40 becomes 16x40.
    QImage im(size.expandedTo(QSize(16, 16)), QImage::Format_RGB32);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = im.rect();
    switch (f) {
    case Figura::Fundo: {
        // Dark asphalt: everything on it is a bright card, so the screen
        // reads in sunlight.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x1b, 0x1f, 0x27));
        g.setColorAt(1, QColor(0x05, 0x06, 0x08));
        p.fillRect(r, g);
        // lane lines running to the horizon
        p.setPen(QPen(QColor(0xff, 0xd0, 0x00, 60), r.width() / 120.0, Qt::DashLine));
        const QPointF vanish(r.center().x(), r.height() * 0.05);
        // Factors outside 0..1 put the feet of the outer lines beyond the image edges, so those
        // lines leave through the sides.
        for (double x : {-0.2, 0.35, 0.65, 1.2})
            p.drawLine(vanish, QPointF(r.width() * x, r.bottom()));
        break;
    }
    case Figura::Cabecalho: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xc4, 0x00, 0x00));
        g.setColorAt(1, QColor(0x70, 0x00, 0x00));
        p.fillRect(r, g);
        // A quarter of the height per cell makes each end block 4x4 cells, square: 120 high gives
        // 30-pixel cells in 120-pixel blocks.
        const double cell = r.height() / 4.0;
        xadrez(p, QRectF(0, 0, cell * 4, r.height()), cell, Qt::black, Qt::white);
        xadrez(p, QRectF(r.width() - cell * 4, 0, cell * 4, r.height()), cell, Qt::black, Qt::white);
        p.fillRect(QRectF(0, r.height() - r.height() / 14.0, r.width(), r.height() / 14.0), QColor(0xff, 0xd0, 0x00));
        break;
    }
    case Figura::Rodape: {
        p.fillRect(r, Qt::black);
        // The top third is chequered with cells 1/1.5 of its height, so one full row and a clipped
        // half row; the text fills the other two thirds.
        const double cell = r.height() / 3.0;
        xadrez(p, QRectF(0, 0, r.width(), cell), cell / 1.5, QColor(0x22, 0x22, 0x22), Qt::white);
        QFont font = fonte(int(cell * 1.2), true);
        p.setFont(font);
        p.setPen(QColor(0xff, 0xd0, 0x00));
        p.drawText(QRectF(0, cell, r.width(), r.height() - cell), Qt::AlignCenter,
                   QStringLiteral("KIV Zezavazazevod  •  CRONOMETRAGEM ELETRÔNICA"));
        break;
    }
    }
    return im;
}

QImage figura(Figura f, const QSize &size)
{
    const QString file = arquivoFigura(f);
    if (!file.isEmpty()) {
        QImage im(file);
        if (!im.isNull())
            return im.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return figuraDesenhada(f, size);
}

QFont fonte(int pixelSize, bool bold)
{
    QFont f;
    // The first installed family in the list is used. The pixel size is kept at 1 or more, so a
    // tiny row height still gives a valid size.
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(bold);
    return f;
}

Tecla tecla(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Plus: return Tecla::Mais;
    case Qt::Key_Minus: return Tecla::Menos;
    case Qt::Key_Slash: return Tecla::Barra;
    case Qt::Key_Asterisk: return Tecla::Asterisco;
    // Enter and Return both count as Enter; a keypad "+" and a main-row "+" give the same key
    // code.
    case Qt::Key_Enter:
    case Qt::Key_Return: return Tecla::Enter;
    case Qt::Key_Escape: return Tecla::Esc;
    default: return Tecla::Outra;
    }
}

QChar digitoTeclado(const QKeyEvent *e)
{
    // Only keypad keys count: the arrows and page keys of the main block keep their own meaning.
    // The digits follow the keypad's printed layout, so Clear is 5.
    if (!(e->modifiers() & Qt::KeypadModifier))
        return QChar();
    switch (e->key()) {
    case Qt::Key_Insert: return QLatin1Char('0');
    case Qt::Key_End: return QLatin1Char('1');
    case Qt::Key_Down: return QLatin1Char('2');
    case Qt::Key_PageDown: return QLatin1Char('3');
    case Qt::Key_Left: return QLatin1Char('4');
    case Qt::Key_Clear: return QLatin1Char('5');
    case Qt::Key_Right: return QLatin1Char('6');
    case Qt::Key_Home: return QLatin1Char('7');
    case Qt::Key_Up: return QLatin1Char('8');
    case Qt::Key_PageUp: return QLatin1Char('9');
    default: return QChar();
    }
}

void pausa(int ms)
{
    // An installed hook replaces the whole wait, input swallowing included.
    if (pausaAtual()) {
        pausaAtual()(ms);
        return;
    }
    // Keys pressed meanwhile are dropped, not kept for later: a driver who
    // presses Enter again and again at the red notice would otherwise bring
    // it back two seconds for every press.
    struct EngoleEntrada : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            switch (e->type()) {
            case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            default:
                return false;
            }
        }
    } engole;
    // Installed on the application, the filter sees input for every widget; it lives on the stack
    // and is removed before returning.
    qApp->installEventFilter(&engole);
    QElapsedTimer t;
    t.start();
    // Events are processed for up to 50 ms and then the thread sleeps 10 ms, so painting and
    // timers go on while input is swallowed; the check comes each round, so the wait can run
    // slightly past ms.
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // The last pass runs with the filter still installed, so input queued during the final sleep
    // is dropped too instead of arriving after the pause.
    QApplication::processEvents();
    qApp->removeEventFilter(&engole);
}

// pausa tests whether the hook is empty, so passing an empty function brings back the built-in
// wait.
void setPausa(std::function<void(int)> pause) { pausaAtual() = std::move(pause); }

PainelFigura::PainelFigura(Figura f, QWidget *parent) : QWidget(parent), m_figura(f)
{
    // The picture covers every pixel, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PainelFigura::paintEvent(QPaintEvent *)
{
    // Rebuilt only when the widget's size changes; otherwise every repaint would look up files and
    // draw again.
    if (m_cache.size() != size())
        m_cache = kiosk::figura(m_figura, size());
    QPainter p(this);
    p.drawImage(0, 0, m_cache);
}

void posicionaPaineis(const QSize &window, QWidget *cabecalho, QWidget *centro, QWidget *rodape, int gap)
{
    const int w = window.width(), h = window.height();
    // The width is the window minus 40, capped at 1500 and never under 200; 1920 wide gives 1500
    // at x 210, and 800 gives 760 at x 20.
    const int pw = std::max(200, std::min(w - 40, 1500));
    const int x = (w - pw) / 2;
    const int hh = std::clamp(h * 14 / 100, 70, 150);
    cabecalho->setGeometry(x, 8, pw, hh);
    const int fh = std::clamp(h * 9 / 100, 50, 100);
    // The footer sits gap above the bottom but never higher than 16 under the header.
    const int footerTop = std::max(hh + 16, h - gap - fh);
    rodape->setGeometry(x, footerTop, pw, fh);
    const int top = hh + 18, bottom = footerTop - 10;
    const int ph = std::max(120, std::min(bottom - top, h * 64 / 100));
    // Worked case, 1080 high with gap 20: header 150, footer 97 at 963, free space 168..953,
    // middle height min(785, 691) = 691, centred at y 194, which lies within 168..262.
    const int y = std::clamp((h - ph) / 2, top, std::max(top, bottom - ph));
    centro->setGeometry(x, y, pw, ph);
}

PainelFigura *cabecalhoComEvento(QWidget *parent, QLabel **lblEvento)
{
    auto *painel = new PainelFigura(Figura::Cabecalho, parent);
    painel->setObjectName(QStringLiteral("pnlCabecalho"));
    auto *label = new QLabel(painel);
    label->setObjectName(QStringLiteral("lblEvento"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(fonte(48, true));
    label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    (new QVBoxLayout(painel))->addWidget(label);
    *lblEvento = label;
    return painel;
}

QWidget *painelCentral(QWidget *parent, const QString &objectName)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(objectName);
    painel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the frame is not passed on to child widgets;
    // WA_StyledBackground lets a plain QWidget paint the style's background.
    painel->setStyleSheet(QStringLiteral("#%1 { background: #000000; border: 5px solid #ffd000; border-radius: 18px; }")
                              .arg(objectName));
    return painel;
}

QLabel *linhaInstrucao(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblInstrucao"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(fonte(pixelSize, true));
    pintaInstrucao(label, false);
    return label;
}

void pintaInstrucao(QLabel *label, bool aviso)
{
    // The whole style is rewritten on each call, so the two states differ only in text colour.
    label->setStyleSheet(QStringLiteral("color: %1; background: #ffffff; border-radius: 8px; padding: 6px;")
                             .arg(aviso ? QStringLiteral("#e00000") : QStringLiteral("#000000")));
}

QPushButton *botaoTecla(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Without focus the buttons never take the keypad's keys from the window.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(fonte(72, true));
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2b2f36; color: #ffffff; border: 4px solid #ffffff; border-radius: 14px; }"
        "QPushButton:pressed { background: #ffd000; color: #000000; border-color: #ff2a00; }"));
    return b;
}

// Fonts of 62% of the row height are built once; a row of 80 gives 49-pixel text.
GradeModel::GradeModel(NamedQuery *query, const QList<GridColumn> &columns, int rowHeight, QObject *parent)
    : QueryTableModel(query, columns, parent),
      m_rowHeight(rowHeight),
      m_fonte(fonte(rowHeight * 62 / 100)),
      m_fonteAtual(fonte(rowHeight * 62 / 100, true))
{
}

QVariant GradeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !query())
        return QVariant();
    const QString field = columns().at(index.column()).field;
    if (role == Qt::DisplayRole) {
        const QVariant v = query()->value(index.row(), field);
        // Dates and times come out short; every other type and role falls through to the base
        // model.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yy"));
        if (v.typeId() == QMetaType::QTime)
            return v.toTime().toString(QStringLiteral("hh:mm"));
    }
    // Asked for every cell of every paint: built once, not per cell.
    if (role == Qt::FontRole)
        return index.row() == query()->currentIndex() ? m_fonteAtual : m_fonte;
    return QueryTableModel::data(index, role);
}

void GradeModel::prepara(QTableView *view)
{
    bindView(view);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFont(m_fonte);
    view->horizontalHeader()->setFont(fonte(m_rowHeight * 48 / 100, true));
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed section size keeps every row at m_rowHeight whatever the font; the header text is
    // 48% of it.
    view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
    view->setShowGrid(true);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // No horizontal bar; the vertical bar is 28 pixels wide.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral(
        "QTableView { background: #ffffff; alternate-background-color: #e6e9ee; color: #000000;"
        "  gridline-color: #9aa0a8; border: 4px solid #000000;"
        "  selection-background-color: #ffd000; selection-color: #000000; }"
        "QHeaderView::section { background: #000000; color: #ffd000; border: 0; padding: 4px 8px; }"
        "QScrollBar:vertical { width: 28px; }"));
}

}  // namespace kiosk
