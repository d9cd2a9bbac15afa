#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "comparison/comparison_view.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTableView;

namespace titrex {

class ComparisonController;
class ComparisonTableModel;
class GroupsTableModel;

// The comparison window: the table of analyses, and below it the Groups
// view of them. It forwards what the user does in it to the window's logic
// and shows what the logic says; the table itself follows the logic's
// ComparisonGrid.
class ComparisonWidget : public QWidget, public ComparisonView {
    Q_OBJECT

public:
    explicit ComparisonWidget(QWidget* parent = nullptr);

    void attach(ComparisonController* controller);

    QTableView* table() const { return m_table; }
    QTableView* groupsTable() const { return m_groupsTable; }
    QLabel* groupsCaption() const { return m_groupsCaption; }
    QPushButton* groupsCopyButton() const { return m_groupsCopy; }
    QPushButton* groupsSaveButton() const { return m_groupsSave; }

    // ComparisonView
    void showMaximized() override;
    void setColumnWidth(int column, int twips) override;
    void suspendRedraw(bool suspended) override;
    void refresh() override;
    std::optional<GridBlock> selectedBlock() override;
    void showGroups(const GroupsTable& table, const std::string& caption) override;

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
    QWidget* makeGroupsPane();
    // The logic hears of a selection once the events that changed it are done.
    void selectionChanged();

    ComparisonController* m_controller = nullptr;
    ComparisonTableModel* m_model = nullptr;
    QTableView* m_table;
    QSplitter* m_splitter = nullptr;
    GroupsTableModel* m_groupsModel = nullptr;
    QTableView* m_groupsTable = nullptr;
    QLabel* m_groupsCaption = nullptr;
    QPushButton* m_groupsCopy = nullptr;
    QPushButton* m_groupsSave = nullptr;
    bool m_selectionPending = false;
    bool m_following = false;           // the view is being set from the model
    std::array<int, 10> m_setWidths{};  // pixels, column 0 the row numbers
};

}  // namespace titrex
