#pragma once
// Every message box, question, file picker and modal window of the programs
// goes through this seam, so that a test can script the answers and read back
// what the operator would have seen.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace dlg {

enum class Icon { None, Information, Warning, Critical, Question, Exclamation };

struct Shown {
    QString kind;   // "info", "warning", "error", "question", "open", "save", "modal"
    QString title;
    QString text;
    bool defaultYes = false;  // a question whose Enter answers "Sim"
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    virtual void message(QWidget *parent, Icon icon, const QString &title, const QString &text) = 0;
    // Yes/No question; defaultYes chooses which button Enter presses.
    virtual bool question(QWidget *parent, Icon icon, const QString &title, const QString &text,
                          bool defaultYes) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    // Shows a window modally and returns its result code.
    virtual int exec(QDialog *dialog) = 0;
};

DialogSeam &seam();
// Installs another seam (a scripted one in tests); nullptr restores the real one.
void setSeam(DialogSeam *seam);

// Short forms used everywhere.
void info(QWidget *parent, const QString &text, const QString &title = QString());
void warn(QWidget *parent, const QString &text, const QString &title = QString());
void error(QWidget *parent, const QString &text, const QString &title = QString());
bool ask(QWidget *parent, const QString &text, const QString &title, Icon icon = Icon::Question,
         bool defaultYes = false);
int exec(QDialog *dialog);

// The real seam: QMessageBox, QFileDialog, QDialog::exec.
class QtDialogs : public DialogSeam {
public:
    void message(QWidget *parent, Icon icon, const QString &title, const QString &text) override;
    bool question(QWidget *parent, Icon icon, const QString &title, const QString &text,
                  bool defaultYes) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    int exec(QDialog *dialog) override;
};

// The test seam: answers come from queues, everything shown is recorded.
// An unscripted question is answered No; an unscripted modal window is
// rejected, so a forgotten script never hangs a test.
class ScriptedDialogs : public DialogSeam {
public:
    ScriptedDialogs();   // installs itself
    ~ScriptedDialogs() override;  // restores the real seam

    QList<bool> answers;                       // for question()
    QStringList files;                         // for openFileName() / saveFileName()
    QList<std::function<int(QDialog *)>> modals;  // for exec()
    QList<Shown> shown;

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    bool wasShown(const QString &text) const;
    void clear() { shown.clear(); }

    void message(QWidget *parent, Icon icon, const QString &title, const QString &text) override;
    bool question(QWidget *parent, Icon icon, const QString &title, const QString &text,
                  bool defaultYes) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    int exec(QDialog *dialog) override;
};

}  // namespace dlg
