#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "comparison/comparison_grid.h"

namespace titrex {

// The comparison table as a Qt table: model rows are the grid's rows 1 to
// rowCount, model columns its columns 1 to 9, with the fixed headers and
// each row's text colour. It follows every change of the grid. Its cells
// are read-only: the numbers come from the analysis files.
class ComparisonTableModel : public QAbstractTableModel, private ComparisonGridListener {
    Q_OBJECT

public:
    explicit ComparisonTableModel(ComparisonGrid& grid, QObject* parent = nullptr);
    ~ComparisonTableModel() override;

    // Called when the grid's current row has changed, and after every change
    // of its rows, which may have moved the view's current cell.
    void setPositionHandler(std::function<void()> positionChanged) { m_positionChanged = std::move(positionChanged); }
    // The rows are being reset, inserted or removed: the view's own moves
    // of its current cell meanwhile are not the user's.
    bool changingRows() const { return m_changingRows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void tableAboutToBeReset() override;
    void tableReset() override;
    void rowsAboutToBeInserted(int firstRow, int lastRow) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int firstRow, int lastRow) override;
    void rowsRemoved() override;
    void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override;
    void currentRowChanged() override;
    void rowsChanged();

    ComparisonGrid& m_grid;
    std::function<void()> m_positionChanged;
    bool m_changingRows = false;
};

}  // namespace titrex
