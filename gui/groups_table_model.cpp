/*
 * Answers Qt's views about the comparison groups from one stored table. Setting a new table resets
 * the whole model, after which the views ask again for counts, headings, cells and flags; the
 * cells and the row count come from that copy.
 */
#include "gui/groups_table_model.h"

#include <QColor>

#include "gui/qt_text.h"

namespace titrex {

namespace {

bool isTextColumn(int column) { return column == kGroupsAnalyses || column == kGroupsName || column == kGroupsNote; }

}  // namespace

void GroupsTableModel::setTable(const GroupsTable& table) {
    // The copy has to change between the two reset calls, so that views drop their old indexes and
    // ask for everything again.
    beginResetModel();
    m_table = table;
    endResetModel();
}

int GroupsTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table has no rows beneath a cell, so a valid parent counts zero.
    return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
}

int GroupsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGroupsColumnCount; }

QVariant GroupsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kGroupsColumnCount) return {};
    const GroupsRow& row = m_table.rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return toQt(row.cells[static_cast<std::size_t>(index.column())].shown);
    case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignVCenter | (isTextColumn(index.column()) ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::BackgroundRole:
        // The test of all of them stands apart from the pairs above it.
        return row.kind == GroupsRowKind::kAll ? QVariant(QColor(232, 238, 244)) : QVariant();
    default: return {};
    }
}

QVariant GroupsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row labels go to the base class, which numbers them from 1: row 0 shows 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kGroupsColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return toQt(groupsHeadings()[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags GroupsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace titrex
