#include "QueryTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

QueryTableModel::QueryTableModel(NamedQuery *query, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(columns)
{
    connect(query, &NamedQuery::afterOpen, this, &QueryTableModel::reload);
    connect(query, &NamedQuery::afterClose, this, &QueryTableModel::reload);
    connect(query, &NamedQuery::afterDelete, this, &QueryTableModel::reload);
    connect(query, &NamedQuery::afterPost, this, [this] {
        if (rowCount() != m_query->recordCount())
            reload();
        else
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    connect(query, &NamedQuery::afterScroll, this, [this] {
        if (!m_view || m_syncing || !m_view->selectionModel())
            return;
        m_syncing = true;
        const int row = m_query->currentIndex();
        if (row >= 0 && row < rowCount())
            m_view->selectionModel()->setCurrentIndex(index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                      | QItemSelectionModel::Rows);
        m_syncing = false;
    });
}

void QueryTableModel::reload()
{
    beginResetModel();
    endResetModel();
    if (m_view && m_view->selectionModel() && m_query && m_query->currentIndex() >= 0) {
        m_syncing = true;
        m_view->selectionModel()->setCurrentIndex(index(m_query->currentIndex(), 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    }
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->isOpen())
        return 0;
    return m_query->recordCount();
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
