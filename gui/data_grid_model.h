#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "analysis/data_grid.h"

namespace titrex {

// The analysis grid as a Qt table: model rows are the grid's data rows 1 to
// rowCount, model columns its data columns 1 to 4. The grid's row 0 (the
// captions) is the horizontal header and its column 0 (the labels) the
// vertical one. It follows every change of the grid, and hands a cell the
// user has edited to `edited`, which decides what becomes of it.
class DataGridModel : public QAbstractTableModel, private DataGridListener {
    Q_OBJECT

public:
    DataGridModel(DataGrid& grid, QObject* parent = nullptr);
    ~DataGridModel() override;

    void setEditedHandler(std::function<void(int row, int column, const std::string& text)> edited) {
        m_edited = std::move(edited);
    }
    void setPositionHandler(std::function<void()> positionChanged) { m_positionChanged = std::move(positionChanged); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid's cell text of the corner (row 0, column 0).
    QString cornerText() const;

private:
    void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override;
    void rowsAboutToBeInserted(int firstRow, int lastRow) override;
    void rowsInserted() override;
    void rowsAboutToBeRemoved(int firstRow, int lastRow) override;
    void rowsRemoved() override;
    void positionChanged() override;

    DataGrid& m_grid;
    std::function<void(int, int, const std::string&)> m_edited;
    std::function<void()> m_positionChanged;
};

}  // namespace titrex
