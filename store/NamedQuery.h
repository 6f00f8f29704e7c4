#pragma once
// The one query class every window uses: SQL as lines with named parameters,
// open/close/refresh, a current row with navigation, fields by name, an
// after-scroll signal for cascades, and edit/insert/post/delete through
// statements keyed by CODIGO. Values are always bound as parameters.
//
// Rows are fetched whole when the query opens: every list of this system is
// small enough (a season's runs of one car, a championship's vehicles), and a
// fetched list never holds a transaction open against the other computers.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// How a field is shown in grids and edit boxes.
enum class FieldFormat { Plain, Time, Speed, Dial, Date, Mask };

class NamedQuery : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit NamedQuery(const QString &connectionName, QObject *parent = nullptr);
    NamedQuery(const QString &connectionName, const QStringList &sql, QObject *parent = nullptr);

    // --- SQL and parameters ---------------------------------------------------
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void addSql(const QString &line) { m_sql.append(line); }
    void clearSql() { m_sql.clear(); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QStringList paramNames() const;  // in the order they appear in the SQL

    // --- open / close ---------------------------------------------------------
    void open();     // throws VelardaError with the driver's text on failure
    void close();
    void refresh();  // reopen keeping the current row (by CODIGO) where possible
    bool isOpen() const { return m_state != State::Inactive; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }

    // --- navigation -----------------------------------------------------------
    int currentIndex() const { return m_current; }
    bool setCurrentIndex(int row);
    bool first();
    bool last();
    bool next();    // false (and eof) past the last row
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString &field, const QVariant &value);
    // Reorders the fetched rows by one field (a grid's header click); the
    // current row stays current. Ignored while a row is being edited.
    void sortRows(const QString &field, Qt::SortOrder order);

    // --- fields ---------------------------------------------------------------
    QStringList fieldNames() const { return m_fields; }
    bool hasField(const QString &name) const;
    QVariant field(const QString &name) const;  // current row; null when empty
    QVariant value(int row, const QString &name) const;
    QVariant value(int row, int column) const;
    int fieldIndex(const QString &name) const;
    QString text(const QString &name) const { return field(name).toString(); }
    int integer(const QString &name) const { return field(name).toInt(); }
    double number(const QString &name) const { return field(name).toDouble(); }

    void setFieldFormat(const QString &name, FieldFormat format, const QString &mask = QString());
    FieldFormat fieldFormat(const QString &name) const;
    QString displayText(int row, const QString &name) const;
    QString displayText(const QString &name) const { return displayText(m_current, name); }

    // --- editing --------------------------------------------------------------
    // The table the edits go to; columns read from other tables (joins,
    // look-ups) are listed as readOnly and never written.
    void setUpdateTable(const QString &table, const QStringList &readOnlyFields = {});
    QString updateTable() const { return m_table; }
    State state() const { return m_state; }
    void edit();
    void insert();   // appends an empty row and makes it current
    void setField(const QString &name, const QVariant &value);
    void post();     // writes only what changed; an insert learns its CODIGO
    void cancel();
    bool remove();   // false when the before-delete hook refused
    // Asked before every delete; returning false cancels it silently.
    std::function<bool()> beforeDelete;
    // Removes the rows that go with the deleted one, inside the same
    // transaction as the delete itself: all or nothing.
    std::function<void(QSqlDatabase &db, const QVariant &key)> deleteDependents;

    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

signals:
    void afterOpen();
    void afterScroll();  // the current row changed (also after an open on rows)
    void afterPost();
    void afterDelete();
    void afterClose();

private:
    void forget();  // closes without telling anyone
    void setCurrent(int row, bool force = false);
    QString preparedSql(QStringList *order) const;
    void requireOpen(const char *what) const;

    QString m_connection;
    QStringList m_sql;
    QHash<QString, QVariant> m_params;  // upper-case names
    QStringList m_fields;               // as the database names them (upper case)
    QString m_describedSql;             // the statement m_fields were read from
    QHash<QString, int> m_fieldIndex;
    QVector<QVector<QVariant>> m_rows;
    QHash<QString, QPair<FieldFormat, QString>> m_formats;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QString m_table;
    QSet<QString> m_readOnly;
    QSet<int> m_changed;
    QVector<QVariant> m_backup;
};
