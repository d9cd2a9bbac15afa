/*
 * Presents the comparison grid to Qt's views and passes its changes on to them. Reads go straight
 * to the grid, with 1 added to Qt's zero-based row and column, so there is no copy of the cells to
 * keep up to date. Changes of rows arrive in pairs of calls: the first opens a Qt begin call
 * before the grid changes, the second closes it afterwards, and rowsChanged() then ends the time
 * in which changingRows() is true.
 */
#include "gui/comparison_table_model.h"
#include "gui/qt_text.h"

#include <QBrush>
#include <QColor>

namespace titrex {

namespace {

const char* const kHeaders[kComparisonColumnCount] = {
    "Filename",
    "Analysis Name",
    "Log Prop.",
    "S.E. of Log Prop.",
    "Difference in Log Prop.'s",
    "Ratio of Prop.'s",
    "95% C.I. for Ratio of Prop.'s",
    "Ratio of Prop.'s=1     1-tailed",
    "Ratio of Prop.'s=1     2-tailed",
};

}  // namespace

ComparisonTableModel::ComparisonTableModel(ComparisonGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {
    m_grid.setListener(this);
}

// The grid is held by reference and has to outlive the model, which withdraws here so that the
// grid keeps no pointer to it.
ComparisonTableModel::~ComparisonTableModel() { m_grid.setListener(nullptr); }

int ComparisonTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rowCount(); }

int ComparisonTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kComparisonColumnCount;
}

QVariant ComparisonTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        return toQt(m_grid.cellText(index.row() + 1, index.column() + 1));
    }
    case Qt::ForegroundRole: {
        const TextColour colour = m_grid.rowColour(index.row() + 1);
        return QBrush(QColor(colour.red, colour.green, colour.blue));
    }
    default: return {};
    }
}

QVariant ComparisonTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The long headings wrap in their narrow columns.
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return static_cast<int>(Qt::AlignCenter | Qt::TextWordWrap);
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // A section outside the headings gives an empty value instead of reading past the array.
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < kComparisonColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
    return QString::number(section + 1);
}

Qt::ItemFlags ComparisonTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ComparisonTableModel::tableAboutToBeReset() {
    // Raised before Qt's begin call, because that call already signals the views, which may move
    // their current cell in response.
    m_changingRows = true;
    beginResetModel();
}

void ComparisonTableModel::tableReset() {
    endResetModel();
    rowsChanged();
}

void ComparisonTableModel::rowsAboutToBeInserted(int firstRow, int lastRow) {
    m_changingRows = true;
    beginInsertRows({}, firstRow - 1, lastRow - 1);
}

void ComparisonTableModel::rowsInserted() {
    endInsertRows();
    rowsChanged();
}

void ComparisonTableModel::rowsAboutToBeRemoved(int firstRow, int lastRow) {
    m_changingRows = true;
    beginRemoveRows({}, firstRow - 1, lastRow - 1);
}

void ComparisonTableModel::rowsRemoved() {
    endRemoveRows();
    rowsChanged();
}

// Lowers the flag before calling the handler, so that the handler finds changingRows() false
// again.
void ComparisonTableModel::rowsChanged() {
    m_changingRows = false;
    if (m_positionChanged) m_positionChanged();
}

void ComparisonTableModel::cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // Grid row 2, columns 1 to 9, becomes model row 1, columns 0 to 8. The colour role is named
    // too, so that a view also redraws a row whose text colour changed.
    emit dataChanged(index(firstRow - 1, firstColumn - 1), index(lastRow - 1, lastColumn - 1),
                     {Qt::DisplayRole, Qt::ForegroundRole});
}

void ComparisonTableModel::currentRowChanged() {
    if (m_positionChanged) m_positionChanged();
}

}  // namespace titrex
