/*
 * Keeps an in-memory result of one SQL statement whose parameters are written as :name and set by
 * name. open() runs the statement and copies every row into m_rows. A cursor (m_current) and a
 * Browse/Edit/Insert state let callers read, change and add rows. Changes stay in memory until
 * post(), which writes only the changed columns to the table given by setUpdateTable and reads
 * inserted rows back; remove() deletes by CODIGO, with dependents in one transaction when
 * deleteDependents is set. Listeners follow through afterOpen, afterClose, afterScroll, afterPost
 * and afterDelete.
 */
#include "NamedQuery.h"

#include "ErrorHook.h"
#include "Formats.h"
#include "SqlExec.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Field, parameter and format names are all stored upper-cased, so every lookup ignores case.
QString upper(const QString &s) { return s.toUpper(); }

// Every database failure reaches the caller as a VelardaError that carries the caller's context
// and the driver's text.
[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw VelardaError(what + QStringLiteral(": ") + store::driverText(error));
}

// A write that failed with the connection: the operator must hear that the
// server is gone, not a driver's "error writing data to the connection".
[[noreturn]] void failWrite(const QString &what, const QSqlError &error, const QSqlDatabase &db)
{
    // The message changes only when retomaConexao reports the connection was remade; otherwise the
    // plain error is thrown. The write is not repeated here, and the message asks the operator to
    // save again.
    if (store::retomaConexao(db))
        throw VelardaError(QStringLiteral("A conexão com o banco de dados caiu e foi refeita; o registro não foi "
                                          "gravado. Grave de novo.\n%1").arg(store::driverText(error)));
    fail(what, error);
}

}  // namespace

NamedQuery::NamedQuery(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connection(connectionName)
{
}

NamedQuery::NamedQuery(const QString &connectionName, const QStringList &sql, QObject *parent)
    : QObject(parent), m_connection(connectionName), m_sql(sql)
{
}

// The second argument, false, means the named connection is looked up without being opened.
QSqlDatabase NamedQuery::database() const { return QSqlDatabase::database(m_connection, false); }

void NamedQuery::setSql(const QStringList &lines) { m_sql = lines; }

// Because names are upper-cased, setParam("codEvento") fills both :codEvento and :CODEVENTO in the
// SQL.
void NamedQuery::setParam(const QString &name, const QVariant &value) { m_params.insert(upper(name), value); }

QVariant NamedQuery::param(const QString &name) const { return m_params.value(upper(name)); }

// Turns ":name" placeholders into positional ones (skipping quoted text), so
// a parameter may be written in any case and used more than once.
QString NamedQuery::preparedSql(QStringList *order) const
{
    const QString text = m_sql.join(QLatin1Char('\n'));
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // A placeholder is ':' followed by a letter or underscore, then letters, digits or
        // underscores; text inside quotes is copied unchanged until the same quote character
        // closes it. For example, "a=:Ev and b=':x' or c=:ev" becomes "a=? and b=':x' or c=?" with
        // order ["EV","EV"]. "::" and ":1" are left as they are.
        if (c == QLatin1Char(':') && i + 1 < text.size()
            && (text.at(i + 1).isLetter() || text.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < text.size() && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            order->append(upper(text.mid(i + 1, j - i - 1)));
            out += QLatin1Char('?');
            // i is set to the name's last character, so the loop's ++i resumes just after it.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// Names appear in order of first use with duplicates dropped, so each distinct parameter is listed
// once.
QStringList NamedQuery::paramNames() const
{
    QStringList order;
    preparedSql(&order);
    order.removeDuplicates();
    return order;
}

void NamedQuery::open()
{
    // Reopening is one change for the listeners, told by afterOpen: a close
    // announced first would have a grid drop every row and its selection
    // only to rebuild them a moment later. Only a reopen that fails is
    // announced as a close.
    const bool reopening = isOpen();
    if (reopening)
        forget();
    // forget() clears the data without emitting anything. Only a failed reopen announces
    // afterClose; a failed first open emits nothing before throwing.
    auto fail = [&](const QSqlError &error) {
        if (reopening)
            emit afterClose();
        ::fail(QStringLiteral("Erro ao abrir consulta"), error);
    };
    QStringList order;
    const QString statement = preparedSql(&order);
    QSqlQuery q(database());
    // run rebuilds the query each time, so a retry after reconnecting prepares on the new
    // connection. Values are bound positionally in placeholder order, and a parameter never set
    // binds an empty QVariant.
    auto run = [&] {
        q = QSqlQuery(database());
        q.setForwardOnly(true);
        if (!q.prepare(statement))
            return false;
        for (const QString &name : order)
            q.addBindValue(m_params.value(name));
        return q.exec();
    };
    // A read is safe to repeat: after the server came back the operator's
    // next action simply works, with no restart.
    if (!run()) {
        const QSqlError first = q.lastError();
        // If reconnecting fails, the first error is reported. Otherwise the statement is retried
        // exactly once, and that attempt's error is reported if it fails too.
        if (!store::retomaConexao(database()))
            fail(first);
        if (!run())
            fail(q.lastError());
    }

    // The driver describes a result by asking the engine's system tables
    // about every NUMERIC column, a statement of its own per column. The
    // same statement text has the same columns, so a query reopened with new
    // values (a kiosk's search on every key) asks only the first time.
    if (statement != m_describedSql) {
        m_fields.clear();
        m_fieldIndex.clear();
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            const QString name = upper(record.fieldName(i));
            m_fields.append(name);
            // When a name repeats among the result's columns, the index keeps the first one, so
            // field("X") reads the leftmost column called X.
            if (!m_fieldIndex.contains(name))
                m_fieldIndex.insert(name, i);
        }
        m_describedSql = statement;
    }
    m_rows.clear();
    // The row width comes from m_fields, which the block above has just set or kept for this same
    // statement.
    const int columns = int(m_fields.size());
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
    // afterOpen fires before the cursor is placed. m_current is reset to -1 so the forced
    // setCurrent counts as a move and emits afterScroll for row 0; an empty result stays at -1
    // with no afterScroll.
    m_state = State::Browse;
    m_changed.clear();
    emit afterOpen();
    m_current = -1;
    setCurrent(m_rows.isEmpty() ? -1 : 0, true);
}

void NamedQuery::close()
{
    // Closing a query that is not open emits nothing.
    if (!isOpen())
        return;
    forget();
    emit afterClose();
}

void NamedQuery::forget()
{
    m_rows.clear();
    m_current = -1;
    // With both flags true, a closed query reads as empty.
    m_eof = m_bof = true;
    m_state = State::Inactive;
    m_changed.clear();
}

void NamedQuery::refresh()
{
    // The current record is remembered by its CODIGO, and only when the result has that column.
    const QVariant key = hasField(QStringLiteral("CODIGO")) ? field(QStringLiteral("CODIGO")) : QVariant();
    const int oldIndex = m_current;
    // Signals are blocked so listeners get one afterOpen after the reload instead of the ones
    // open() would emit. On an exception they are unblocked and the error is rethrown.
    blockSignals(true);
    try {
        open();
    } catch (...) {
        blockSignals(false);
        throw;
    }
    blockSignals(false);
    emit afterOpen();
    if (!key.isNull() && locate(QStringLiteral("CODIGO"), key))
        return;
    // If the old record is gone, the cursor keeps its old index clamped to the new size. For
    // example, index 7 with 5 rows left becomes row 4.
    setCurrent(m_rows.isEmpty() ? -1 : qBound(0, oldIndex, int(m_rows.size()) - 1), true);
}

void NamedQuery::setCurrent(int row, bool force)
{
    // A row past the end clamps to the last one; -1 stays as "no record". eof is set here only for
    // an empty result; next() sets it when it would step past the end.
    if (row >= m_rows.size())
        row = int(m_rows.size()) - 1;
    const bool moved = row != m_current;
    m_current = row;
    m_bof = m_rows.isEmpty() || row <= 0;
    m_eof = m_rows.isEmpty();
    // afterScroll fires only for a real row, and only when the cursor moved unless force is given.
    if ((moved || force) && row >= 0)
        emit afterScroll();
}

bool NamedQuery::setCurrentIndex(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Moving the cursor posts any pending edit first. If post throws, the cursor stays where it
    // was.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    setCurrent(row);
    return true;
}

bool NamedQuery::first() { return !m_rows.isEmpty() && setCurrentIndex(0); }
bool NamedQuery::last() { return !m_rows.isEmpty() && setCurrentIndex(int(m_rows.size()) - 1); }

bool NamedQuery::next()
{
    // At the last row this sets eof and returns false without moving. Otherwise it goes through
    // setCurrentIndex, so a pending edit is posted first.
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return false;
    }
    setCurrentIndex(m_current + 1);
    return true;
}

bool NamedQuery::prior()
{
    if (m_current <= 0) {
        m_bof = true;
        return false;
    }
    setCurrentIndex(m_current - 1);
    return true;
}

bool NamedQuery::locate(const QString &name, const QVariant &value)
{
    const int col = fieldIndex(name);
    if (col < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(col);
        // When either side is a string, both are compared as text, so locate("CODIGO", "12") finds
        // the integer 12; otherwise QVariant equality decides. The cursor moves to the first match
        // only.
        const bool same = (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString)
                              ? v.toString() == value.toString()
                              : v == value;
        if (same) {
            setCurrentIndex(r);
            return true;
        }
    }
    return false;
}

void NamedQuery::sortRows(const QString &name, Qt::SortOrder order)
{
    const int col = fieldIndex(name);
    // Sorting runs only in Browse, so a row being edited or inserted never moves under the cursor.
    if (col < 0 || m_state != State::Browse || m_rows.size() < 2)
        return;
    const auto less = [col](const QVector<QVariant> &x, const QVector<QVariant> &y) {
        const QVariant &a = x.at(col);
        const QVariant &b = y.at(col);
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();  // empty values first
        // The type is taken from a alone. Numbers compare as doubles, and any type not listed uses
        // the locale's string order.
        switch (a.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: return a.toDouble() < b.toDouble();
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: return QVariant::compare(a, b) == QPartialOrdering::Less;
        default: return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        }
    };
    // The current row is copied and found again after sorting, at the first row equal to it. The
    // stable sort keeps the earlier order among equal keys.
    const QVector<QVariant> current = m_current >= 0 ? m_rows.at(m_current) : QVector<QVariant>();
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&less](const QVector<QVariant> &x, const QVector<QVariant> &y) { return less(y, x); });
    if (m_current >= 0)
        m_current = int(m_rows.indexOf(current));
}

bool NamedQuery::hasField(const QString &name) const { return m_fieldIndex.contains(upper(name)); }

int NamedQuery::fieldIndex(const QString &name) const { return m_fieldIndex.value(upper(name), -1); }

QVariant NamedQuery::field(const QString &name) const { return value(m_current, name); }

// An unknown name gives column -1, so the result is an empty QVariant rather than an exception.
QVariant NamedQuery::value(int row, const QString &name) const { return value(row, fieldIndex(name)); }

QVariant NamedQuery::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return QVariant();
    return m_rows.at(row).at(column);
}

void NamedQuery::setFieldFormat(const QString &name, FieldFormat format, const QString &mask)
{
    m_formats.insert(upper(name), qMakePair(format, mask));
}

FieldFormat NamedQuery::fieldFormat(const QString &name) const
{
    // A field with no registered format counts as Plain.
    return m_formats.value(upper(name), qMakePair(FieldFormat::Plain, QString())).first;
}

QString NamedQuery::displayText(int row, const QString &name) const
{
    const QVariant v = value(row, name);
    if (v.isNull())
        return QString();
    switch (fieldFormat(name)) {
    case FieldFormat::Time: return fmt::timeMask(v.toDouble());
    case FieldFormat::Speed: return fmt::speedMask(v.toDouble());
    case FieldFormat::Dial: return fmt::dialMask(v.toDouble());
    case FieldFormat::Date: return fmt::dateForm(v.toDate());
    // Mask falls through to the type-based formatting below, like Plain; the mask text itself is
    // not applied here.
    case FieldFormat::Mask:
    case FieldFormat::Plain: break;
    }
    if (v.typeId() == QMetaType::QDate)
        return fmt::dateForm(v.toDate());
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Doubles use a decimal comma, so 12.5 is shown as "12,5".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

void NamedQuery::setUpdateTable(const QString &table, const QStringList &readOnlyFields)
{
    // With a table set, the query becomes writable. Read-only fields are never written by post and
    // are not overwritten when an inserted row is read back.
    m_table = table;
    m_readOnly.clear();
    for (const QString &f : readOnlyFields)
        m_readOnly.insert(upper(f));
}

void NamedQuery::requireOpen(const char *what) const
{
    if (!isOpen())
        throw VelardaError(QStringLiteral("Consulta fechada: não é possível %1.").arg(QLatin1String(what)));
    if (m_table.isEmpty())
        throw VelardaError(QStringLiteral("Consulta somente leitura: não é possível %1.").arg(QLatin1String(what)));
}

void NamedQuery::edit()
{
    requireOpen("editar");
    // Calling edit in Edit or Insert changes nothing. m_backup holds the row as it was, for
    // cancel.
    if (m_state != State::Browse)
        return;
    if (m_current < 0)
        throw VelardaError(QStringLiteral("Nenhum registro para editar."));
    m_backup = m_rows.at(m_current);
    m_changed.clear();
    m_state = State::Edit;
}

void NamedQuery::insert()
{
    requireOpen("incluir");
    // A pending edit or insert is posted first. The new row has every column empty, and the forced
    // move emits afterScroll.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_rows.append(QVector<QVariant>(m_fields.size()));
    m_changed.clear();
    m_state = State::Insert;
    setCurrent(int(m_rows.size()) - 1, true);
}

void NamedQuery::setField(const QString &name, const QVariant &value)
{
    const int col = fieldIndex(name);
    if (col < 0)
        throw VelardaError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    // Setting a field in Browse enters Edit on its own. On a closed query the state is Inactive,
    // so the next check throws.
    if (m_state == State::Browse)
        edit();
    if (m_state != State::Edit && m_state != State::Insert)
        throw VelardaError(QStringLiteral("Consulta fora de edição."));
    m_rows[m_current][col] = value;
    // The column counts as changed even if the new value equals the old one, so post writes it.
    m_changed.insert(col);
}

void NamedQuery::cancel()
{
    // Edit restores the backup. Insert drops the appended row and moves to the new last row. In
    // Browse only the change marks are cleared.
    if (m_state == State::Edit) {
        m_rows[m_current] = m_backup;
    } else if (m_state == State::Insert) {
        m_rows.removeAt(m_current);
        m_current = -1;
        setCurrent(m_rows.isEmpty() ? -1 : int(m_rows.size()) - 1, true);
    }
    m_changed.clear();
    // A closed query stays Inactive.
    if (isOpen())
        m_state = State::Browse;
}

// Writes only the columns that changed: another computer of the office may
// have changed the others meanwhile, and an insert that leaves a column out
// gets the schema's default.
void NamedQuery::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    QStringList columns;
    QVariantList values;
    for (int col : std::as_const(m_changed)) {
        const QString name = m_fields.at(col);
        // CODIGO is never written: an update finds the row by it, and an insert gets it from
        // RETURNING.
        if (name == QLatin1String("CODIGO") || m_readOnly.contains(name))
            continue;
        columns.append(name);
        values.append(m_rows.at(m_current).at(col));
    }
    QSqlQuery q(database());
    const int keyCol = fieldIndex(QStringLiteral("CODIGO"));
    if (m_state == State::Edit) {
        // An edit with nothing changed writes nothing, but still returns to Browse and emits
        // afterPost.
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString &c : columns)
                sets.append(c + QStringLiteral("=?"));
            if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO=?").arg(m_table, sets.join(QLatin1Char(',')))))
                failWrite(QStringLiteral("Erro ao gravar"), q.lastError(), database());
            for (const QVariant &v : std::as_const(values))
                q.addBindValue(v);
            q.addBindValue(m_rows.at(m_current).at(keyCol));
            if (!q.exec())
                failWrite(QStringLiteral("Erro ao gravar"), q.lastError(), database());
            // Zero rows affected means no row has that CODIGO any more. The throw comes before the
            // state changes, so the query stays in Edit for a cancel or another try.
            if (q.numRowsAffected() == 0)
                throw VelardaError(QStringLiteral("O registro foi excluído por outro computador; a alteração não foi gravada."));
        }
    } else {
        QString statement;
        if (columns.isEmpty()) {
            // With no changed columns, every column takes the schema's default.
            statement = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING CODIGO").arg(m_table);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING CODIGO")
                            .arg(m_table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        QVariant key;
        {
            // Finished before the read-back: the driver commits a RETURNING
            // statement only when it is done with it.
            QSqlQuery insert(database());
            if (!insert.prepare(statement))
                failWrite(QStringLiteral("Erro ao incluir"), insert.lastError(), database());
            for (const QVariant &v : std::as_const(values))
                insert.addBindValue(v);
            if (!insert.exec())
                failWrite(QStringLiteral("Erro ao incluir"), insert.lastError(), database());
            // If the insert returns no row, key stays empty and the read-back below finds nothing.
            if (insert.next())
                key = insert.value(0);
        }
        // Read the row back so the defaults and the new CODIGO are on screen.
        QSqlQuery back(database());
        // The prepare result is not checked; any failure of the read-back falls to the else
        // branch, which stores only the key.
        back.prepare(QStringLiteral("SELECT * FROM %1 WHERE CODIGO=?").arg(m_table));
        back.addBindValue(key);
        if (back.exec() && back.next()) {
            const QSqlRecord rec = back.record();
            for (int i = 0; i < rec.count(); ++i) {
                const int col = fieldIndex(rec.fieldName(i));
                // Every table column that the result also has is copied, except read-only ones.
                // Result columns that are not in the table keep their values.
                if (col >= 0 && !m_readOnly.contains(upper(rec.fieldName(i))))
                    m_rows[m_current][col] = back.value(i);
            }
        } else if (keyCol >= 0) {
            m_rows[m_current][keyCol] = key;
        }
    }
    m_changed.clear();
    m_state = State::Browse;
    emit afterPost();
}

bool NamedQuery::remove()
{
    requireOpen("excluir");
    if (m_current < 0)
        return false;
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // beforeDelete can veto the delete; it then returns false with nothing done.
    if (beforeDelete && !beforeDelete())
        return false;
    QSqlDatabase db = database();
    const QVariant key = field(QStringLiteral("CODIGO"));
    // With deleteDependents set, the dependents and the row are deleted in one explicit
    // transaction that is rolled back on any throw. Without it, the single DELETE runs on its own.
    const bool together = bool(deleteDependents);
    if (together && !db.transaction())
        fail(QStringLiteral("Erro ao excluir"), db.lastError());
    try {
        if (together)
            deleteDependents(db, key);
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE CODIGO=?").arg(m_table)))
            fail(QStringLiteral("Erro ao excluir"), q.lastError());
        q.addBindValue(key);
        if (!q.exec())
            fail(QStringLiteral("Erro ao excluir"), q.lastError());
        if (together && !db.commit())
            fail(QStringLiteral("Erro ao excluir"), db.lastError());
    } catch (...) {
        if (together)
            db.rollback();
        throw;
    }
    m_rows.removeAt(m_current);
    m_state = State::Browse;
    // The cursor keeps the same index, or the new last row when the last one was deleted, or -1
    // when none is left. For example, deleting index 2 of 3 rows gives min(2, 1) = 1. m_current is
    // reset to -1 so setCurrent counts it as a move.
    const int next = qMin(m_current, int(m_rows.size()) - 1);
    m_current = -1;
    emit afterDelete();
    setCurrent(next, true);
    return true;
}

