#pragma once
// Small pieces the register windows are built from: named buttons and
// boxes, a picture box that reacts to a double click, and the Enter-key
// chains that move the operator from box to box.

#include <QHash>
#include <QImage>
#include <QLabel>
#include <functional>

#include <initializer_list>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace registration {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);
QLineEdit *makeEdit(QWidget *parent, const char *name);
QLabel *makeLabel(QWidget *parent, const QString &caption, const char *name = nullptr);
// Grids of the registers: the operator may widen the columns, and a click
// on a column title sorts by it (a second click reverses); until then the
// rows keep the order their query gives.
void setupGrid(QTableView *grid);

// The tab order of a form, in the order given.
void tabOrder(std::initializer_list<QWidget *> widgets);

// A required box: when it is not filled, shows the message, focuses the box
// and returns false.
bool preenchido(QWidget *parent, QWidget *box, bool filled, const QString &message);

// Rows of caption, box and an optional note after it.
class FormRows {
public:
    FormRows(QGridLayout *grid, QWidget *owner) : m_grid(grid), m_owner(owner) {}
    void add(const QString &caption, QWidget *box, const QString &note = QString());
    int row = 0;

private:
    QGridLayout *m_grid;
    QWidget *m_owner;
};

// A picture shown stretched with its proportions kept; double click asks
// for another one.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(const char *name, QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();
    QImage m_image;
};

// Enter (Return or keypad Enter) in a watched widget runs its action instead
// of reaching the window (where it would press the default button).
class EnterKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void on(QWidget *widget, std::function<void()> action);
    // Enter in from moves the focus to to.
    void chain(QWidget *from, QWidget *to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, std::function<void()>> m_actions;
};

}  // namespace registration
