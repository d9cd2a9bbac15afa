#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "comparison/comparison_view.h"

class QTableView;

namespace titrex {

class ComparisonController;
class ComparisonTableModel;

// The comparison window: the table of analyses. It forwards what the user
// does in it to the window's logic and shows what the logic says; the
// table itself follows the logic's ComparisonGrid.
class ComparisonWidget : public QWidget, public ComparisonView {
    Q_OBJECT

public:
    explicit ComparisonWidget(QWidget* parent = nullptr);

    void attach(ComparisonController* controller);

    QTableView* table() const { return m_table; }

    // ComparisonView
    void showMaximized() override;
    void setColumnWidth(int column, int twips) override;
    void suspendRedraw(bool suspended) override;
    void refresh() override;
    std::optional<GridBlock> selectedBlock() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widths the logic set, or the width a column's numbers need when
    // that is more.
    void applyRowNumberWidth();
    void applyColumnWidths();
    int neededWidth(int column) const;
    void followCurrentRow();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);

    ComparisonController* m_controller = nullptr;
    ComparisonTableModel* m_model = nullptr;
    QTableView* m_table;
    bool m_following = false;           // the view is being set from the model
    std::array<int, 10> m_setWidths{};  // pixels, column 0 the row numbers
};

}  // namespace titrex
