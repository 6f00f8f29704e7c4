/*
 * Routes every dialog call through the installed DialogSeam: seam() returns the installed one or,
 * when none is set, a function-static QtDialogs. QtDialogs shows real message boxes, file pickers
 * and modal windows; ScriptedDialogs records each call in shown and takes its answers from the
 * front of its queues. Constructing a ScriptedDialogs installs it, and its destructor removes it
 * only while it is still the installed seam.
 */
#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace dlg {

namespace {
QtDialogs &realSeam()
{
    static QtDialogs real;
    return real;
}
// Null means the real seam is used; the pointer does not own what it points to.
DialogSeam *g_seam = nullptr;

// Warning and Exclamation both map to Qt's warning icon; None, and any value not listed, fall
// through to NoIcon.
QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning:
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

DialogSeam &seam() { return g_seam ? *g_seam : realSeam(); }
void setSeam(DialogSeam *s) { g_seam = s; }

void info(QWidget *parent, const QString &text, const QString &title)
{
    seam().message(parent, Icon::Information, title, text);
}
void warn(QWidget *parent, const QString &text, const QString &title)
{
    seam().message(parent, Icon::Warning, title, text);
}
void error(QWidget *parent, const QString &text, const QString &title)
{
    seam().message(parent, Icon::Critical, title, text);
}
bool ask(QWidget *parent, const QString &text, const QString &title, Icon icon, bool defaultYes)
{
    return seam().question(parent, icon, title, text, defaultYes);
}
int exec(QDialog *dialog) { return seam().exec(dialog); }

void QtDialogs::message(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtDialogs::question(QWidget *parent, Icon icon, const QString &title, const QString &text,
                         bool defaultYes)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // The Yes and No buttons keep their roles and only get Portuguese labels.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Any result other than Yes, such as closing the box with Escape, counts as No.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

int QtDialogs::exec(QDialog *dialog) { return dialog->exec(); }

ScriptedDialogs::ScriptedDialogs() { setSeam(this); }
ScriptedDialogs::~ScriptedDialogs()
{
    // Checks identity so that destroying a scripted seam after another one was installed does not
    // remove the newer one.
    if (g_seam == this)
        setSeam(nullptr);
}

bool ScriptedDialogs::wasShown(const QString &text) const
{
    for (const Shown &s : shown)
        if (s.text == text)
            return true;
    return false;
}

void ScriptedDialogs::message(QWidget *, Icon icon, const QString &title, const QString &text)
{
    // Critical is recorded as "error", Warning or Exclamation as "warning", and every other icon
    // (Information, Question, None) as "info".
    const char *kind = icon == Icon::Critical ? "error"
                       : (icon == Icon::Warning || icon == Icon::Exclamation) ? "warning"
                                                                              : "info";
    shown.append({QString::fromLatin1(kind), title, text});
}

bool ScriptedDialogs::question(QWidget *, Icon, const QString &title, const QString &text, bool defaultYes)
{
    shown.append({QStringLiteral("question"), title, text, defaultYes});
    // Answers are consumed front to back; once the queue is empty every question is answered No.
    return answers.isEmpty() ? false : answers.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    // The caption is recorded as the title with empty text; an empty files queue returns an empty
    // path, the same as a cancelled picker.
    shown.append({QStringLiteral("open"), caption, QString()});
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    shown.append({QStringLiteral("save"), caption, QString()});
    return files.isEmpty() ? QString() : files.takeFirst();
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    // Records the window title as title and the object name as text; the front scripted function
    // receives the dialog and its return value becomes the result.
    shown.append({QStringLiteral("modal"), dialog->windowTitle(), dialog->objectName()});
    if (modals.isEmpty())
        return QDialog::Rejected;
    return modals.takeFirst()(dialog);
}

}  // namespace dlg
