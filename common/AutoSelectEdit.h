#pragma once
// An edit box that selects its whole text when the program or the keyboard
// hands it the focus, so what the operator types next replaces the old value
// instead of being added to it. A mouse click still just places the cursor.

#include <QFocusEvent>
#include <QLineEdit>

class AutoSelectEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
            selectAll();
    }
};
