/*
 * Turns keys and mouse actions on the data table into calls of the window's handlers, and filters
 * typed characters before they reach a cell. A character can arrive by two ways, through
 * keyPressEvent() when no editor is open and through eventFilter() when one is; both ask
 * filterTyped(). Enter goes to the row below, also by two ways: closeEditor() after an edit and
 * keyPressEvent() without one. The flag m_tabbing and the column m_tabStartColumn carry a run of
 * Tab moves from one event to the next, so that Enter can return to the column where the run
 * began.
 */
#include "gui/grid_view.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include "gui/data_grid_model.h"
#include "gui/qt_text.h"

namespace titrex {

namespace {

// Gives every cell editor to the grid's filter, so that a refused
// character never appears in a cell, not even for a moment.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line edits are watched; an editor of another kind would work without the character
        // filter.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) m_grid->watchEditor(line);
        return editor;
    }

private:
    GridView* m_grid;
};

}  // namespace

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridDelegate(this));
    setObjectName(QStringLiteral("grdData"));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // F2 goes to the window's logic like the other keys.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    // QTableView has no accessor for its corner button, so it is looked up among the children. It
    // may be null, hence the checks wherever it is used.
    m_corner = findChild<QAbstractButton*>();
    if (m_corner != nullptr) m_corner->installEventFilter(this);
}

void GridView::setGridModel(DataGridModel* model) {
    m_model = model;
    setModel(model);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The corner's text comes from the grid, but Qt does not repaint the button when header data
    // changes.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (m_corner != nullptr) m_corner->update();
    });
}

// Goes to the next row, in the column where a run of Tabs began if there was one. Typing in column
// 1 and pressing Tab twice leads to column 3 with m_tabStartColumn at 1, so Enter goes to column 1
// of the next row. On the last row, or with no current cell, nothing happens.
void GridView::moveDown() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() + 1 >= model()->rowCount()) return;
    const int column = m_tabStartColumn >= 0 ? m_tabStartColumn : current.column();
    m_tabStartColumn = -1;
    setCurrentIndex(model()->index(current.row() + 1, column));
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A move by Tab within the row keeps the run's first column; any other
    // move starts afresh.
    if (m_tabbing && current.row() == previous.row()) {
        // Only the first Tab of a run records its column; later ones find it set and leave it.
        if (m_tabStartColumn < 0) m_tabStartColumn = previous.column();
    } else {
        m_tabStartColumn = -1;
    }
    // The flag covers a single move. Left set, it would make a following click in the same row
    // count as a Tab.
    m_tabbing = false;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Must be set before the base class call below, which moves the current cell for this hint and
    // so runs currentChanged().
    m_tabbing = hint == QAbstractItemDelegate::EditNextItem;
    // The delegate ends an edit with Enter as "submit": the edit is done and
    // the user goes on in the row below, as in a spreadsheet.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base class gets no hint for Enter, so it just closes the editor; the move follows once
    // the edit is over.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) moveDown();
}

void GridView::watchEditor(QLineEdit* editor) { editor->installEventFilter(this); }

// Offers the typed characters one by one to the handler and collects in `entered` what it gives
// back, which may differ from what was typed. False means that nothing is to be entered. Without a
// handler the text passes unchanged.
bool GridView::filterTyped(QKeyEvent* event, const QString& cellText, QString& entered) {
    entered.clear();
    if (!m_handlers.characterTyped) {
        entered = event->text();
        return !entered.isEmpty();
    }
    std::string soFar = fromQt(cellText);
    for (const char32_t c : event->text().toUcs4()) {
        const std::optional<std::string> take = m_handlers.characterTyped(c, soFar);
        if (!take) continue;
        // Each accepted piece counts for the next character: with "1" in the cell and ".5"
        // arriving in one event, the 5 is judged against "1." if the point was taken as it is.
        soFar += *take;
        entered += toQt(*take);
    }
    return !entered.isEmpty();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    m_tabbing = event->key() == Qt::Key_Tab;
    // While a cell is being edited, these keys belong to the editor, so the handlers for whole
    // cells or blocks are passed over.
    if (state() != EditingState) {
        if (event->matches(QKeySequence::Copy) && m_handlers.copy) return m_handlers.copy();
        if (event->matches(QKeySequence::Cut) && m_handlers.cut) return m_handlers.cut();
        if (event->matches(QKeySequence::Paste) && m_handlers.paste) return m_handlers.paste();
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_handlers.deleteKey)
            return m_handlers.deleteKey();
        if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && m_handlers.editKey)
            return m_handlers.editKey();
        // A printable key starts an edit of the cell with what it enters,
        // and a refused one starts none.
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The cell text is given as empty, because an edit begun by typing replaces the old
            // content.
            QString entered;
            if (!filterTyped(event, QString(), entered)) {
                event->accept();
                return;
            }
            if (entered != text) {
                // The base class opens the editor with the text of the event it receives, so a
                // changed character has to travel in a new event.
                QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, event->modifiers(), entered);
                QTableView::keyPressEvent(&replaced);
                return;
            }
        }
    }
    // With an editor open, Enter ends the edit and reaches moveDown() through closeEditor()
    // instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState &&
        event->modifiers() == Qt::NoModifier) {
        moveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    // Stored before the handler runs, so that a menu opened from it finds its place. A menu called
    // by keyboard has no useful mouse position and is placed at the middle of the current cell.
    m_popupPosition = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(visualRect(currentIndex()).center())
                          : event->globalPos();
    if (m_handlers.rightButton) m_handlers.rightButton();
    event->accept();
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // The right button keeps a selected block, for the pop-up menu to act on.
    if (event->button() == Qt::RightButton && selectionModel()->isSelected(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on both the cell editors and the corner button, so the two are told
    // apart here.
    if (event->type() == QEvent::KeyPress && watched != m_corner) {
        auto* editor = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (editor != nullptr && !text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // What the character replaces does not count as the cell's text.
            QString soFar = editor->text();
            if (editor->hasSelectedText()) soFar.remove(editor->selectionStart(), editor->selectedText().size());
            QString entered;
            // A character accepted unchanged is left for the editor to insert itself. A changed
            // one is inserted here, over any selected text, and a refused one is dropped; in both
            // cases the original key press stops at the next line.
            if (filterTyped(key, soFar, entered) && entered != text) editor->insert(entered);
            if (entered != text) return true;
        }
    }
    // The corner shows the grid's caption of the row-label column.
    if (watched == m_corner && event->type() == QEvent::Paint && m_model != nullptr) {
        QPainter painter(m_corner);
        QStyleOptionHeader option;
        option.initFrom(m_corner);
        option.rect = m_corner->rect();
        option.text = m_model->cornerText();
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        // Drawn as a header section, so that the corner matches the headers beside it; returning
        // true keeps the button's own painting from covering it.
        style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace titrex
