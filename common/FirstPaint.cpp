/*
 * When the arguments contain kOption, puts a one-shot event filter on the window that writes a
 * line to stdout on the first paint event, then removes itself and deletes itself later.
 */
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace first_paint {

namespace {

class Notice : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::fputs("janela\n", stdout);
            std::fflush(stdout);
            deleteLater();
        }
        // Returning false lets every event, the paint included, go through unchanged.
        return false;
    }
};

}  // namespace

void announceIfAsked(QWidget *window)
{
    if (QCoreApplication::arguments().contains(QLatin1String(kOption)))
        window->installEventFilter(new Notice(window));
}

}  // namespace first_paint
