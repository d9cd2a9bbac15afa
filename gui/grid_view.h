#pragma once

#include <QTableView>

class QAbstractButton;

namespace titrex {

class DataGridModel;

// The analysis grid: a table whose headers are the grid's captions and row
// labels, rows of one height so that a long grid costs nothing to draw, and
// the keys a spreadsheet user expects: typing replaces a cell, Enter ends
// the edit and moves down, Tab moves right.
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);
    void setGridModel(DataGridModel* model);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveDown();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    DataGridModel* m_model = nullptr;
    QAbstractButton* m_corner = nullptr;
    // Where a run of Tabs began: Enter goes back to it in the row below.
    int m_tabStartColumn = -1;
    bool m_tabbing = false;
};

}  // namespace titrex
