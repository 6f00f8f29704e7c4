/*
 * Connects register windows to their query's fields and guards their handlers. Each bind call
 * records a Binding (kind of widget, upper-cased field name, caption, value kind) and hooks the
 * widget's operator-change signal to userEdit. load copies the current row into every bound widget
 * and runs on each query event. store reads every widget with readValue, refuses the whole row on
 * the first unparsable value, and writes only the fields whose value differs from the row. guarded
 * runs a handler and turns a VelardaError or std::exception into an error box and a false result.
 */
#include "FormBinder.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "Formats.h"
#include "NamedQuery.h"
#include "RadioGroup.h"
#include "Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <cmath>

namespace registration {

namespace {

class CaseValidator : public QValidator {
public:
    // Rewrites the input in place and always accepts, so typed or pasted text is converted instead
    // of refused.
    CaseValidator(Case c, QObject *parent) : QValidator(parent), m_case(c) {}
    State validate(QString &input, int &) const override
    {
        input = m_case == Case::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    Case m_case;
};

// Null and empty string count as the same, so a blank box over a null column is no change: "" vs
// null gives true, "x" vs null gives false. Int 5 and Double 5.0 compare as numbers (difference 0
// → equal); a string "5" against Int 5 falls through to text and also matches.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aEmpty = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    const bool aNumber = a.typeId() == QMetaType::Double || a.typeId() == QMetaType::Int
                         || a.typeId() == QMetaType::LongLong;
    const bool bNumber = b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Int
                         || b.typeId() == QMetaType::LongLong;
    if (aNumber && bNumber)
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    return a.toString() == b.toString();
}

}  // namespace

void forceCase(QLineEdit *edit, Case letterCase)
{
    if (letterCase != Case::Any)
        edit->setValidator(new CaseValidator(letterCase, edit));
}

void digitsOnly(QLineEdit *edit)
{
    // "[0-9]*" also accepts an empty box, so a field can still be cleared.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

bool guarded(QWidget *parent, const std::function<void()> &handler)
{
    // True only when the handler returns normally; exception types other than these two are not
    // caught here.
    try {
        handler();
        return true;
    } catch (const VelardaError &e) {
        dlg::error(parent, e.message(), QStringLiteral("Erro"));
    } catch (const std::exception &e) {
        dlg::error(parent, QString::fromLocal8Bit(e.what()), QStringLiteral("Erro"));
    }
    return false;
}

FormBinder::FormBinder(NamedQuery *query, QObject *parent) : QObject(parent), m_query(query)
{
    // Reloading on every query event keeps the boxes on the current row without each window
    // calling load.
    for (auto signal : {&NamedQuery::afterScroll, &NamedQuery::afterOpen, &NamedQuery::afterPost,
                        &NamedQuery::afterClose, &NamedQuery::afterDelete})
        connect(query, signal, this, &FormBinder::load);
}

void FormBinder::text(QLineEdit *edit, const QString &field, const QString &caption, Kind kind, Case letterCase)
{
    // Field names are upper-cased on every bind, so lookups match however a window spells them;
    // caption names the box in store's messages.
    m_bindings.append({Binding::Line, edit, field.toUpper(), caption, kind});
    forceCase(edit, letterCase);
    // The column's size bounds the box, so a long text is stopped while
    // typing instead of failing at "Salvar".
    if (kind == Kind::Text) {
        // Only Text boxes over a Varchar column, and the limit is only lowered: a QLineEdit's
        // default of 32767 over a 60-character column becomes 60.
        if (const schema::Table *t = schema::table(m_query->updateTable()))
            if (const schema::Column *c = t->column(field.toUpper()))
                if (c->kind == schema::Kind::Varchar && (edit->maxLength() > c->length))
                    edit->setMaxLength(c->length);
    }
    connect(edit, &QLineEdit::textEdited, this, &FormBinder::userEdit);
}

void FormBinder::memo(QPlainTextEdit *edit, const QString &field)
{
    // Bindings other than text use the field name as their caption.
    m_bindings.append({Binding::Memo, edit, field.toUpper(), field});
    // textChanged also fires when load calls setPlainText; m_loading keeps that from counting as
    // an edit.
    connect(edit, &QPlainTextEdit::textChanged, this, &FormBinder::userEdit);
}

void FormBinder::combo(QComboBox *box, const QString &field)
{
    m_bindings.append({Binding::Combo, box, field.toUpper(), field});
    // activated and clicked fire only on user action, not when load sets the index or check state.
    connect(box, &QComboBox::activated, this, &FormBinder::userEdit);
}

void FormBinder::lookup(QComboBox *box, const QString &field)
{
    m_bindings.append({Binding::Lookup, box, field.toUpper(), field});
    connect(box, &QComboBox::activated, this, &FormBinder::userEdit);
}

void FormBinder::check(QCheckBox *box, const QString &field)
{
    m_bindings.append({Binding::Check, box, field.toUpper(), field});
    connect(box, &QCheckBox::clicked, this, &FormBinder::userEdit);
}

void FormBinder::radio(RadioGroup *group, const QString &field, bool integer)
{
    Binding b{Binding::Radio, group, field.toUpper(), field};
    b.integer = integer;
    m_bindings.append(b);
    connect(group, &RadioGroup::itemChanged, this, &FormBinder::userEdit);
}

void FormBinder::userEdit()
{
    // While load fills the boxes, signals they emit are not edits.
    if (!m_loading)
        emit edited();
}

void FormBinder::load()
{
    m_loading = true;
    for (const Binding &b : std::as_const(m_bindings)) {
        // QPointer becomes null when its widget is destroyed; such bindings are skipped here and
        // in store.
        if (!b.widget)
            continue;
        const QVariant v = m_query->field(b.field);
        switch (b.type) {
        case Binding::Line: {
            auto *edit = static_cast<QLineEdit *>(b.widget.data());
            QString shown;
            if (!v.isNull()) {
                // A null value shows an empty box; numbers use the query's display text so the box
                // shows the same format as the list.
                if (b.kind == Kind::Date)
                    shown = fmt::dateForm(v.toDate());
                else if (b.kind == Kind::Decimal || b.kind == Kind::Integer)
                    shown = m_query->displayText(b.field);
                else
                    shown = v.toString();
            }
            edit->setText(shown);
            // Puts the cursor at the start so a long text shows its beginning.
            edit->setCursorPosition(0);
            break;
        }
        case Binding::Memo: static_cast<QPlainTextEdit *>(b.widget.data())->setPlainText(v.toString()); break;
        case Binding::Combo: {
            auto *box = static_cast<QComboBox *>(b.widget.data());
            // findText gives -1 for a value not among the items, which leaves the box with no
            // selection.
            box->setCurrentIndex(box->findText(v.toString()));
            break;
        }
        case Binding::Lookup: {
            auto *box = static_cast<QComboBox *>(b.widget.data());
            // The stored value is matched against item data as an int; null selects nothing.
            box->setCurrentIndex(v.isNull() ? -1 : box->findData(v.toInt()));
            break;
        }
        case Binding::Check:
            // Only "S" checks the box; any other value, null included, unchecks it.
            static_cast<QCheckBox *>(b.widget.data())->setChecked(v.toString() == QLatin1String("S"));
            break;
        case Binding::Radio: static_cast<RadioGroup *>(b.widget.data())->setValue(v.toString()); break;
        }
    }
    m_loading = false;
}

bool FormBinder::readValue(const Binding &b, QVariant *value, QString *problem) const
{
    switch (b.type) {
    // Only Integer, Decimal and Date can fail; an empty or whitespace-only box always reads as
    // null.
    case Binding::Line: {
        const QString text = static_cast<QLineEdit *>(b.widget.data())->text().trimmed();
        switch (b.kind) {
        case Kind::Text: *value = text.isEmpty() ? QVariant() : QVariant(text); return true;
        case Kind::Masked:
            *value = fmt::soDigitos(text).isEmpty() ? QVariant() : QVariant(text);
            return true;
        case Kind::Integer: {
            if (text.isEmpty()) {
                *value = QVariant();
                return true;
            }
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok) {
                *problem = QStringLiteral("\"%1\" não é um número inteiro válido para %2.").arg(text, b.caption);
                return false;
            }
            *value = n;
            return true;
        }
        case Kind::Decimal: {
            if (text.isEmpty()) {
                *value = QVariant();
                return true;
            }
            bool ok = false;
            const double d = fmt::readDecimal(text, &ok);
            if (!ok) {
                *problem = QStringLiteral("\"%1\" não é um número válido para %2.").arg(text, b.caption);
                return false;
            }
            *value = d;
            return true;
        }
        case Kind::Date: {
            // A date box holding only separators counts as empty, not as an invalid date.
            if (fmt::soDigitos(text).isEmpty()) {
                *value = QVariant();
                return true;
            }
            const QDate d = fmt::parseDate(text);
            if (!d.isValid()) {
                *problem = QStringLiteral("\"%1\" não é uma data válida para %2 (dd/mm/aaaa).").arg(text, b.caption);
                return false;
            }
            *value = d;
            return true;
        }
        }
        return true;
    }
    case Binding::Memo: {
        const QString text = static_cast<QPlainTextEdit *>(b.widget.data())->toPlainText();
        *value = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    }
    case Binding::Combo: {
        const QString text = static_cast<QComboBox *>(b.widget.data())->currentText();
        *value = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    }
    case Binding::Lookup: {
        const QVariant data = static_cast<QComboBox *>(b.widget.data())->currentData();
        *value = data.isValid() ? QVariant(data.toInt()) : QVariant();
        return true;
    }
    case Binding::Check:
        *value = static_cast<QCheckBox *>(b.widget.data())->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        return true;
    case Binding::Radio: {
        const QString v = static_cast<RadioGroup *>(b.widget.data())->value();
        // An empty choice is null; with integer set, "3" is stored as 3.
        if (v.isEmpty())
            *value = QVariant();
        else
            *value = b.integer ? QVariant(v.toInt()) : QVariant(v);
        return true;
    }
    }
    return true;
}

bool FormBinder::store(QWidget *parent)
{
    // Every box is checked before the first field is written: a refused
    // value leaves the row exactly as it was.
    QList<QPair<QString, QVariant>> changes;
    // Every box is read and checked before any field is set. The read-only skip comes after
    // readValue, so text in a read-only box is still parsed.
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!b.widget)
            continue;
        QVariant value;
        QString problem;
        if (!readValue(b, &value, &problem)) {
            dlg::warn(parent, problem, QStringLiteral("Atenção"));
            b.widget->setFocus();
            return false;
        }
        // A box that only shows its column (read-only) never writes it.
        if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data()); edit && edit->isReadOnly())
            continue;
        // Only differing values are kept, so an untouched column keeps what the row already holds.
        if (!sameValue(value, m_query->field(b.field)))
            changes.append({b.field, value});
    }
    // Reached only when every box passed, so the fields are set together.
    for (const auto &c : std::as_const(changes))
        m_query->setField(c.first, c.second);
    return true;
}

}  // namespace registration
