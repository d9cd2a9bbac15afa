#pragma once

#include <QAbstractTableModel>

#include "comparison/groups_table.h"

namespace titrex {

// The Groups view's table as a Qt table: a copy of what the comparison
// window's logic last showed, the texts as shown, numbers right-aligned,
// the test of all the analyses shaded. Read-only.
class GroupsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const GroupsTable& table);
    const GroupsTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    GroupsTable m_table;
};

}  // namespace titrex
