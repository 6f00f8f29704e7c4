#include "QueryTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

QueryTableModel::QueryTableModel(NamedQuery *query, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(columns)
{
    for (auto signal : {&NamedQuery::afterOpen, &NamedQuery::afterClose, &NamedQuery::afterPost,
                        &NamedQuery::afterDelete})
        connect(query, signal, this, &QueryTableModel::reload);
    connect(query, &NamedQuery::afterScroll, this, [this] {
        if (m_syncing)
            return;
        // A row appended for an insert (or dropped by its cancel) arrives
        // as a move to it.
        if (m_query->recordCount() != m_rows)
            reload();
        else
            selectInView(m_query->currentIndex());
    });
    reload();
}

void QueryTableModel::reload()
{
    // The columns are the model's own and never change; only the rows do.
    // Telling the view just that (rows gone or added, the rest changed)
    // spares it a reset, which rebuilds and restyles its headers: the kiosk
    // pays that on every key of a search.
    const int now = (m_query && m_query->isOpen()) ? m_query->recordCount() : 0;
    // The view moves its current row off rows that go: that is no move of
    // the query's, which already stands where it should.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    if (now < m_rows) {
        beginRemoveRows(QModelIndex(), now, m_rows - 1);
        m_rows = now;
        endRemoveRows();
    } else if (now > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    }
    if (now > 0)
        emit dataChanged(index(0, 0), index(now - 1, columnCount() - 1));
    if (m_query)
        selectInView(m_query->currentIndex());
}

void QueryTableModel::selectInView(int row)
{
    if (!m_view || !m_view->selectionModel() || row < 0 || row >= m_rows)
        return;
    // Selecting repaints and announces the row: not again for the row that
    // is already the selected current one (every open passes here twice).
    QItemSelectionModel *selection = m_view->selectionModel();
    if (selection->currentIndex().row() == row && selection->isRowSelected(row, QModelIndex()))
        return;
    const QScopedValueRollback<bool> guard(m_syncing, true);
    selection->setCurrentIndex(index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query)
        return QVariant();
    const GridColumn &column = m_columns.at(index.column());
    if (role == Qt::DisplayRole)
        return m_query->displayText(index.row(), column.field);
    if (role == Qt::EditRole || role == Qt::UserRole)
        return m_query->value(index.row(), column.field);
    if (role == Qt::TextAlignmentRole) {
        const QVariant v = m_query->value(index.row(), column.field);
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                            || v.typeId() == QMetaType::LongLong;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void QueryTableModel::sort(int column, Qt::SortOrder order)
{
    if (!m_query || column < 0 || column >= m_columns.size())
        return;
    m_query->sortRows(m_columns.at(column).field, order);
    reload();
}

void QueryTableModel::bindView(QTableView *view)
{
    m_view = view;
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).width > 0)
            view->setColumnWidth(i, m_columns.at(i).width);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !m_query || !current.isValid())
                    return;
                m_syncing = true;
                m_query->setCurrentIndex(current.row());
                m_syncing = false;
            });
    reload();
}
