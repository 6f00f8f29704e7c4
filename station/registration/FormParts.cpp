/*
 * Builds the small widgets the register windows share and wires their keyboard and mouse
 * behaviour. The factory functions give each button, box and label an object name, which later
 * lookups by name such as findChild depend on. FormRows places caption, box and note in successive
 * grid rows, and setupGrid makes column titles toggle the sort. ImageBox keeps the original
 * picture and rescales it on every resize. EnterKeys is one event filter shared by many widgets:
 * it keeps one action per widget, runs it on Enter and swallows the key.
 */
#include "FormParts.h"

#include "AutoSelectEdit.h"
#include "Dialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace registration {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without this, a focused button in a dialog becomes the default button and Enter presses it,
    // which would get in the way of the Enter chains built with EnterKeys.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    // Enter moves from box to box; the next box's old value is selected so
    // that typing replaces it.
    auto *e = new AutoSelectEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, const char *name)
{
    auto *l = new QLabel(caption, parent);
    // A null name leaves the label unnamed; only labels that are looked up later need a name.
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

void setupGrid(QTableView *grid)
{
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setAlternatingRowColors(true);
    // Tab leaves the grid instead of walking its cells, so a form keeps the tab order given by
    // tabOrder.
    grid->setTabKeyNavigation(false);
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    // The grid is the connection's context, so the handler goes away with the grid, and the grid
    // must have a model by the time a title is clicked. Clicks on one column give ascending, then
    // descending, then ascending again, because only a shown ascending indicator on the same
    // column counts as a repeat.
    QObject::connect(header, &QHeaderView::sectionClicked, grid, [grid, header](int column) {
        const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column
                           && header->sortIndicatorOrder() == Qt::AscendingOrder;
        const Qt::SortOrder order = again ? Qt::DescendingOrder : Qt::AscendingOrder;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        grid->model()->sort(column, order);
    });
}

void tabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        // A null entry is skipped but also breaks the chain: {a, nullptr, b} links nothing to b.
        if (previous && w)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool preenchido(QWidget *parent, QWidget *box, bool filled, const QString &message)
{
    // A filled box returns at once, with no message and no focus change, so calls joined with &&
    // report only the first empty box.
    if (filled)
        return true;
    dlg::warn(parent, message);
    box->setFocus();
    return false;
}

void FormRows::add(const QString &caption, QWidget *box, const QString &note)
{
    // row is public and advances by one after each add, so a caller can read it to place extra
    // widgets below or to skip rows.
    m_grid->addWidget(makeLabel(m_owner, caption), row, 0);
    m_grid->addWidget(box, row, 1);
    // An empty note leaves column 2 of that row unused.
    if (!note.isEmpty())
        m_grid->addWidget(makeLabel(m_owner, note), row, 2);
    ++row;
}

ImageBox::ImageBox(const char *name, QWidget *parent) : QLabel(parent)
{
    setObjectName(QLatin1String(name));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 120);
}

void ImageBox::setImage(const QImage &image)
{
    // The full-size picture is kept and every rescale starts from it, so repeated resizes never
    // add up scaling losses.
    m_image = image;
    rescale();
}

void ImageBox::rescale()
{
    // A null image empties the label instead of leaving the last pixmap on screen.
    if (m_image.isNull()) {
        clear();
        return;
    }
    // contentsRect excludes the styled frame, so the picture fits inside it; KeepAspectRatio may
    // leave bands on two sides, which the centre alignment balances.
    setPixmap(QPixmap::fromImage(m_image.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void EnterKeys::on(QWidget *widget, std::function<void()> action)
{
    // insert replaces any earlier action for the same widget, so only the last call to on for a
    // widget takes effect.
    m_actions.insert(widget, std::move(action));
    widget->installEventFilter(this);
}

void EnterKeys::chain(QWidget *from, QWidget *to)
{
    // TabFocusReason makes the move look like a Tab press to the receiving widget, so a line edit
    // selects its old text just as it would on Tab.
    on(from, [to] { to->setFocus(Qt::TabFocusReason); });
}

bool EnterKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Widgets never registered through on are looked up, not found, and get their Enter
            // unchanged.
            const auto it = m_actions.constFind(watched);
            if (it != m_actions.constEnd()) {
                const auto action = it.value();  // the action may change the table
                action();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace registration
