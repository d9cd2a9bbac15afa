#pragma once

#include <QTableView>
#include <functional>
#include <optional>
#include <string>

class QAbstractButton;
class QLineEdit;

namespace titrex {

class DataGridModel;

// What the grid hands to the window's logic.
struct GridHandlers {
    // A character typed into the current cell, whose text so far is given:
    // what to enter instead, nothing to refuse it.
    std::function<std::optional<std::string>(char32_t character, const std::string& cellText)> characterTyped;
    std::function<void()> deleteKey, editKey, copy, cut, paste, rightButton;
};

// The analysis grid: a table whose headers are the grid's captions and row
// labels, rows of one height so that a long grid costs nothing to draw, and
// the keys a spreadsheet user expects: typing replaces a cell, Enter ends
// the edit and moves down, Tab moves right, Delete clears, Ctrl+C, Ctrl+X
// and Ctrl+V copy, cut and paste the selection.
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);
    void setGridModel(DataGridModel* model);
    void setHandlers(GridHandlers handlers) { m_handlers = std::move(handlers); }
    // The editor's filter, for every editor the grid opens.
    void watchEditor(QLineEdit* editor);
    // Where the pop-up menu opens: at the mouse, or at the current cell
    // when the keyboard asked for it.
    QPoint popupPosition() const { return m_popupPosition; }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void moveDown();
    // Filters the text of a key typed into a cell whose text so far is
    // given; false when nothing of it is left to enter.
    bool filterTyped(QKeyEvent* event, const QString& cellText, QString& entered);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    DataGridModel* m_model = nullptr;
    GridHandlers m_handlers;
    QPoint m_popupPosition;
    QAbstractButton* m_corner = nullptr;
    // Where a run of Tabs began: Enter goes back to it in the row below.
    int m_tabStartColumn = -1;
    bool m_tabbing = false;
};

}  // namespace titrex
