#pragma once
// Ties the edit boxes of a register window to the fields of its query: the
// boxes show the current row, typing puts the row in edit mode (which is what
// enables "Salvar"), and storing copies the boxes back into the row after
// checking what the operator typed.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class NamedQuery;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class RadioGroup;

namespace registration {

enum class Case { Any, Upper, Lower };
enum class Kind { Text, Integer, Decimal, Date, Masked };

class FormBinder : public QObject {
    Q_OBJECT
public:
    explicit FormBinder(NamedQuery *query, QObject *parent = nullptr);

    // caption names the field in messages ("Tempo Minimo").
    void text(QLineEdit *edit, const QString &field, const QString &caption, Kind kind = Kind::Text,
              Case letterCase = Case::Any);
    void memo(QPlainTextEdit *edit, const QString &field);
    // A drop-down list whose item texts are the stored values.
    void combo(QComboBox *box, const QString &field);
    // A drop-down list whose items carry the stored value as their data.
    void lookup(QComboBox *box, const QString &field);
    void check(QCheckBox *box, const QString &field);
    void radio(RadioGroup *group, const QString &field, bool integer = false);

    // Query -> boxes. Runs on every move of the query; call it after setting
    // fields in code (defaults of "Novo").
    void load();
    // Boxes -> query, only what differs from the row (so a column left alone
    // on a new row keeps the schema's default). On a value that is not what
    // its box expects, shows a message, focuses the box and returns false
    // with the row untouched.
    bool store(QWidget *parent);

    bool loading() const { return m_loading; }

signals:
    // The operator changed a box.
    void edited();

private:
    struct Binding {
        enum Type { Line, Memo, Combo, Lookup, Check, Radio } type;
        QPointer<QWidget> widget;
        QString field;
        QString caption;
        Kind kind = Kind::Text;
        bool integer = false;
    };
    void userEdit();
    bool readValue(const Binding &b, QVariant *value, QString *problem) const;

    NamedQuery *m_query;
    QList<Binding> m_bindings;
    bool m_loading = false;
};

// Forces upper or lower case on everything typed or pasted into the box.
void forceCase(QLineEdit *edit, Case letterCase);
// Only digits (Backspace and editing keys still work).
void digitsOnly(QLineEdit *edit);

// Runs a handler; a failure it does not handle itself (a database error, a
// row deleted by another computer) is shown in an error box and the window
// stays as it was, ready for another try.
bool guarded(QWidget *parent, const std::function<void()> &handler);

}  // namespace registration
