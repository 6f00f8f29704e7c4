#pragma once
// A read-only grid model over a NamedQuery: the columns a window lists, with
// their titles, shown in the query's display formats. The view's current row
// and the query's current row follow each other (bindView).

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include "NamedQuery.h"

class QTableView;

struct GridColumn {
    QString field;
    QString title;
    int width = 0;  // pixels; 0 leaves it to the view
};

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryTableModel(NamedQuery *query, const QList<GridColumn> &columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    NamedQuery *query() const { return m_query; }
    const QList<GridColumn> &columns() const { return m_columns; }

    // Shows the model in the view, selects whole rows, and keeps the view's
    // current row and the query's current row together.
    void bindView(QTableView *view);

private:
    void reload();
    void selectInView(int row);

    QPointer<NamedQuery> m_query;
    QList<GridColumn> m_columns;
    QPointer<QTableView> m_view;
    int m_rows = 0;  // the rows the views were told of
    bool m_syncing = false;
};
