/*
 * Lets a Qt table view show and edit the analysis grid. The grid stays the only holder of the
 * texts: reads are fetched from it on demand, and an edit goes out through the edited handler, to
 * come back as a listener call if the grid changes. Captions and labels live in the grid's row 0
 * and column 0, so one change of cells may have to be told to Qt as header and data signals.
 */
#include "gui/data_grid_model.h"
#include "gui/qt_text.h"

#include <QBrush>
#include <QColor>
#include <string_view>

namespace titrex {

DataGridModel::DataGridModel(DataGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {
    m_grid.setListener(this);
}

DataGridModel::~DataGridModel() { m_grid.setListener(nullptr); }

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rowCount(); }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DataGrid::kLastColumn; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return toQt(m_grid.cellText(index.row() + 1, index.column() + 1));
    case Qt::ForegroundRole: return QBrush(QColor(0, 0, 255));  // data text is blue
    default: return {};
    }
}

// Stores nothing itself and emits no dataChanged. True means only that the handler received the
// text, not that the text was accepted.
bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !m_edited) return false;
    m_edited(index.row() + 1, index.column() + 1, fromQt(value.toString()));
    return true;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return toQt(m_grid.cellText(0, section + 1));
    return toQt(m_grid.cellText(section + 1, 0));
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QString DataGridModel::cornerText() const { return toQt(m_grid.cellText(0, 0)); }

// Splits the block into up to three signals. Rows 0 to 2 with columns 0 to 4 give horizontal
// sections 0 to 3, vertical sections 0 to 1, and the cells from (0, 0) to (1, 3).
void DataGridModel::cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    if (firstRow == 0) {
        // A change of the corner alone would give section -1; raised to 0, it still sends a
        // signal, on which GridView repaints the corner.
        emit headerDataChanged(Qt::Horizontal, std::max(firstColumn - 1, 0), std::max(lastColumn - 1, 0));
        firstRow = 1;
    }
    if (firstColumn == 0) {
        // When only row 0 changed, firstRow is now 1 and lastRow 0, so neither this signal nor
        // dataChanged is sent.
        if (firstRow <= lastRow) emit headerDataChanged(Qt::Vertical, firstRow - 1, lastRow - 1);
        firstColumn = 1;
    }
    if (firstRow <= lastRow && firstColumn <= lastColumn)
        emit dataChanged(index(firstRow - 1, firstColumn - 1), index(lastRow - 1, lastColumn - 1));
}

void DataGridModel::rowsAboutToBeInserted(int firstRow, int lastRow) { beginInsertRows({}, firstRow - 1, lastRow - 1); }

void DataGridModel::rowsInserted() { endInsertRows(); }

void DataGridModel::rowsAboutToBeRemoved(int firstRow, int lastRow) { beginRemoveRows({}, firstRow - 1, lastRow - 1); }

void DataGridModel::rowsRemoved() { endRemoveRows(); }

void DataGridModel::positionChanged() {
    if (m_positionChanged) m_positionChanged();
}

}  // namespace titrex
