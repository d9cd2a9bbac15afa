/*
 * Lays out an analysis window, with a name box above a splitter that holds the data grid and the
 * read-only results, and carries changes both ways between these widgets and a controller. User
 * actions go to the controller, which changes the widgets through the show, focus and size
 * methods; the grid's own position comes back through followGridPosition. The flag m_following is
 * shared by both directions: while it is set, signals raised by one side's change are not sent
 * back as a new change. Nothing is reported before attach has supplied the controller.
 */
#include "gui/analysis_widget.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "analysis/analysis_controller.h"
#include "gui/data_grid_model.h"
#include "gui/dialog_font.h"
#include "gui/grid_view.h"
#include "gui/qt_text.h"
#include "gui/selected_block.h"
#include "gui/twips.h"

namespace titrex {

namespace {

QFont resultsFont() {
    QFont font(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint makes Qt look for another typewriter face, so
    // that columns of figures still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

const QColor kNavy(0, 0, 128);

}  // namespace

AnalysisWidget::AnalysisWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Analyze"));
    auto* strip = new QWidget(this);
    strip->setFixedHeight(twipsToPixels(375));
    m_nameLabel = new QLabel(QStringLiteral("Analysis Name:"), strip);
    m_nameLabel->setObjectName(QStringLiteral("labAnalysisName"));
    m_nameLabel->setFont(dialogFont());
    // A substitute for the designed font may be wider: the label then
    // takes the room its text needs and the name box moves along.
    const int labelWidth = std::max(twipsToPixels(1080), m_nameLabel->sizeHint().width());
    m_nameLabel->setGeometry(twipsToPixels(45), twipsToPixels(75), labelWidth, twipsToPixels(255));
    m_name = new QLineEdit(strip);
    m_name->setObjectName(QStringLiteral("txtAnalysisName"));
    m_name->setFont(dialogFont());
    // With the designed label the two values agree: 45 + 1080 + 75 = 1200 twips. A wider label
    // pushes the box to the right, and setNameBoxWidth later takes that shift off the box's width.
    m_nameLeft = std::max(twipsToPixels(1200), twipsToPixels(45) + labelWidth + twipsToPixels(75));
    m_name->setGeometry(m_nameLeft, twipsToPixels(45), twipsToPixels(4000), twipsToPixels(285));
    m_nameLabel->setBuddy(m_name);
    // The window's keyboard focus starts in the name box, the first field;
    // Tab goes on to the grid.
    setFocusProxy(m_name);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_grid = new GridView(m_splitter);
    m_grid->setFont(dialogFont());
    m_results = new QPlainTextEdit(m_splitter);
    m_results->setObjectName(QStringLiteral("txtResults"));
    m_results->setReadOnly(true);
    // Must follow setReadOnly, which sets these flags itself and leaves only selection by mouse.
    m_results->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_results->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_results->setFont(resultsFont());
    m_results->setPlainText(toQt(kNoResultsText));
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_results);
    m_splitter->handle(1)->setToolTip(QStringLiteral("Drag Bar to Resize"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_splitter, 1);

    // This signal covers the whole application, so focusChanged has to sort out the widgets of
    // other windows itself.
    connect(qApp, &QApplication::focusChanged, this, &AnalysisWidget::focusChanged);
}

// The child widgets are destroyed later, in the base class's destructor, and may move the focus
// then. Without this, focusChanged would run on an object whose own part is already gone.
AnalysisWidget::~AnalysisWidget() { disconnect(qApp, nullptr, this, nullptr); }

// The key handlers given to the grid hold this pointer and use it without a null check, so the
// controller must live for as long as the grid can deliver keys.
void AnalysisWidget::attach(AnalysisController* controller) {
    m_controller = controller;
    m_model = new DataGridModel(controller->grid(), this);
    m_model->setEditedHandler([this](int row, int column, const std::string& text) {
        if (m_controller != nullptr) m_controller->cellChangedByUser(row, column, text);
    });
    m_model->setPositionHandler([this] { followGridPosition(); });
    m_grid->setGridModel(m_model);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &AnalysisWidget::fitLabelColumn);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &AnalysisWidget::fitLabelColumn);
    // Connected only after the model is set, because a Qt view gets a new selection model along
    // with a new model.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &AnalysisWidget::currentChanged);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AnalysisWidget::selectionChanged);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_following || m_controller == nullptr) return;
        // The scroll bar counts rows from 0 and the grid from 1, so value 0 means top row 1. The
        // row is noted before the controller hears of it, so that followGridPosition does not take
        // the user's scrolling for a change made by the program.
        m_shownTopRow = value + 1;
        const QScopedValueRollback following(m_following, true);
        m_controller->topRowChangedByUser(value + 1);
    });
    // textEdited is raised by the user's edits alone, so the setText in showName does not come
    // back as a new name.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller != nullptr) m_controller->nameChangedByUser(fromQt(text));
    });
    m_name->installEventFilter(this);
    GridHandlers handlers;
    handlers.characterTyped = [controller](char32_t c, const std::string& cellText) {
        return controller->gridCharacterTyped(c, cellText);
    };
    handlers.deleteKey = [controller] { controller->gridDeleteKey(); };
    handlers.editKey = [controller] { controller->gridEditKey(); };
    handlers.copy = [controller] { controller->gridCopy(); };
    handlers.cut = [controller] { controller->gridCut(); };
    handlers.paste = [controller] { controller->gridPaste(); };
    handlers.rightButton = [controller] { controller->gridRightButton(); };
    m_grid->setHandlers(std::move(handlers));
    followGridPosition();
}

// ---- the grid's position, both ways

void AnalysisWidget::followGridPosition() {
    if (m_following || m_model == nullptr) return;
    const QScopedValueRollback following(m_following, true);
    const DataGrid& grid = m_controller->grid();
    QScrollBar* scroll = m_grid->verticalScrollBar();
    // The top row first, so that a current cell out of its sight is then
    // scrolled to: what the user types must go where they can see it.
    if (grid.topRow() != m_shownTopRow) scroll->setValue(grid.topRow() - 1);
    // Grid cells count from 1 and model cells from 0: row 5, column 2 becomes index (4, 1). A
    // current column of 0 is shown as the first data column.
    const QModelIndex current = m_model->index(grid.currentRow() - 1, std::max(grid.currentColumn(), 1) - 1);
    QItemSelectionModel* selection = m_grid->selectionModel();
    // NoUpdate moves the current cell without touching the highlight, which is settled separately
    // below.
    if (selection->currentIndex() != current) selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // The highlight is the grid's selection: its block, or the current
    // cell alone.
    if (const std::optional<GridBlock>& block = grid.selection()) {
        if (selectedBlock() != block) {
            const QItemSelection range(m_model->index(block->firstRow - 1, std::max(block->firstColumn, 1) - 1),
                                       m_model->index(block->lastRow - 1, std::max(block->lastColumn, 1) - 1));
            selection->select(range, QItemSelectionModel::ClearAndSelect);
        }
    } else {
        const QItemSelection shown = selection->selection();
        if (shown.size() != 1 || shown.first().topLeft() != current || shown.first().bottomRight() != current)
            selection->select(current, QItemSelectionModel::ClearAndSelect);
    }
    // A cell that is only partly visible also counts as out of sight here.
    if (!m_grid->viewport()->rect().contains(m_grid->visualRect(current))) m_grid->scrollTo(current);
    // The grid's top row is the one shown, where the view could not scroll
    // as far or had to scroll further.
    m_shownTopRow = scroll->value() + 1;
    // If the grid asks for top row 50 but the scroll bar ends at 39, row 40 is shown and the
    // controller is told 40. Since m_following is still set, its answer cannot start this method
    // again.
    if (grid.topRow() != m_shownTopRow) m_controller->topRowChangedByUser(m_shownTopRow);
}

void AnalysisWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (m_following || m_controller == nullptr || !current.isValid()) return;
    const QScopedValueRollback following(m_following, true);
    // An invalid previous index has row and column -1, so the controller gets 0, 0 when there was
    // no current cell before.
    m_controller->currentCellAboutToMove(previous.row() + 1, previous.column() + 1, current.row() + 1,
                                         current.column() + 1);
}

std::optional<GridBlock> AnalysisWidget::selectedBlock() const {
    // The qualified name picks the free function; a plain selectedBlock would find this member.
    return titrex::selectedBlock(*m_grid->selectionModel());
}

void AnalysisWidget::selectionChanged() {
    if (m_following || m_controller == nullptr) return;
    const QScopedValueRollback following(m_following, true);
    m_controller->selectionChangedByUser(selectedBlock());
}

bool AnalysisWidget::inGrid(const QWidget* widget) const {
    // An open cell editor is a descendant of the grid, so typing in a cell still counts as being
    // in the grid.
    return widget != nullptr && (widget == m_grid || m_grid->isAncestorOf(widget));
}

void AnalysisWidget::focusChanged(QWidget* /*old*/, QWidget* now) {
    if (m_controller == nullptr || now == nullptr) return;
    // Focus that leaves for a dialog or a message box comes back to where
    // it was, and so does focus that the menu bar takes while the keyboard
    // opens a menu (Alt): the grid and the name box keep it meanwhile, as
    // the user sees it. What counts is where it comes to rest next.
    if (now->window() != window() || qobject_cast<QMenuBar*>(now) != nullptr || qobject_cast<QMenu*>(now) != nullptr)
        return;
    // The two flags remember where the focus last rested, so going from the grid to a dialog and
    // back reports nothing. On a move from the name box to the grid, gridFocusGained comes before
    // nameFocusLost.
    const bool grid = inGrid(now), name = now == m_name;
    if (grid != m_gridFocused) {
        m_gridFocused = grid;
        if (grid)
            m_controller->gridFocusGained();
        else
            m_controller->gridFocusLost();
    }
    if (name != m_nameFocused) {
        m_nameFocused = name;
        if (!name) m_controller->nameFocusLost();
    }
}

// Returning true swallows the key before the name box sees it.
bool AnalysisWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::KeyPress && m_controller != nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The program's Undo and Redo take in the name box's edits; the box's
        // own would change the name behind them.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_controller->nameCharacterTyped(U'\r');
            return true;
        }
        const QString text = key->text();
        // One refused character drops the whole key press. Keys without printable text, such as
        // Backspace, and those with Ctrl or Alt go to the box unasked.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            for (const char32_t c : text.toUcs4())
                if (!m_controller->nameCharacterTyped(c)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- AnalysisView

void AnalysisWidget::showMaximized() {
    // Inside an MDI area the frame around this widget is what has to be maximized.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->showMaximized();
    else
        QWidget::showMaximized();
}

void AnalysisWidget::showName(const std::string& name) {
    const QString text = toQt(name);
    // setText moves the cursor to the end and clears the selection, so showing the same name again
    // must leave the box alone.
    if (m_name->text() != text) m_name->setText(text);
}

void AnalysisWidget::showResults(const std::string& text) { m_results->setPlainText(toQt(text)); }

void AnalysisWidget::formatResults() {
    QPalette palette = m_results->palette();
    palette.setColor(QPalette::Text, kNavy);
    m_results->setPalette(palette);
    m_results->setTabStopDistance(twipsToPixels(960, m_results));
    // Puts the cursor at the start, so that a long text is shown from its first line.
    QTextCursor cursor = m_results->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_results->setTextCursor(cursor);
    m_results->ensureCursorVisible();
}

void AnalysisWidget::focusName() { m_name->setFocus(Qt::OtherFocusReason); }

void AnalysisWidget::focusGrid() { m_grid->setFocus(Qt::OtherFocusReason); }

void AnalysisWidget::focusResults() { m_results->setFocus(Qt::OtherFocusReason); }

// Asks for the focus at this moment, unlike m_gridFocused, which stays set while a dialog has it.
bool AnalysisWidget::gridHasFocus() { return inGrid(QApplication::focusWidget()); }

void AnalysisWidget::setGridHeight(int twips) {
    const int grid = twipsToPixels(twips, this);
    // Leaves the results at least 40 pixels even if the splitter is still small: for a grid of 300
    // in a height of 100 the sizes are 300 and 40, which the splitter then scales to its real
    // height.
    const int total = std::max(m_splitter->height(), grid + 40);
    m_splitter->setSizes({grid, total - grid});
}

void AnalysisWidget::setColumnWidth(int column, int twips) {
    const int pixels = twipsToPixels(twips, this);
    // Column 0 is the row labels, which are the view's header and not a model column; columns from
    // 1 on are model columns from 0. The width of column 4 is kept because fitLabelColumn narrows
    // that column from it.
    if (column == 0) {
        m_labelWidth = pixels;
    } else {
        m_grid->setColumnWidth(column - 1, pixels);
        if (column == 4) m_commentsWidth = pixels;
    }
    fitLabelColumn();
}

void AnalysisWidget::fitLabelColumn() {
    // The row labels' column widens for long grids, so that a label such
    // as 100000 is never cut.
    QHeaderView* labels = m_grid->verticalHeader();
    const QString widest = QString::number(std::max(m_model != nullptr ? m_model->rowCount() : 0, 1));
    const int needed = labels->fontMetrics().horizontalAdvance(widest) + 12;
    // With a designed label width of 40 pixels, a needed 52 and a Comments width of 200, the
    // labels get 52 and Comments 188. Both start from the stored widths, so repeated calls do not
    // add up, and the columns recover when rows are removed.
    const int width = std::max(m_labelWidth, needed);
    labels->setFixedWidth(width);
    // The widths were shared out for the designed label column: what the
    // labels take more comes off the Comments column.
    if (m_commentsWidth > 0)
        m_grid->setColumnWidth(3, std::max(twipsToPixels(300, this), m_commentsWidth - (width - m_labelWidth)));
}

void AnalysisWidget::setNameBoxWidth(int twips) {
    // A box pushed 20 pixels to the right becomes 20 pixels narrower, which keeps its right edge
    // where the given width would put it.
    const int shift = m_nameLeft - twipsToPixels(1200, this);
    m_name->resize(std::max(0, twipsToPixels(twips, this) - shift), m_name->height());
}

// Each call with true needs a later one with false, or the grid stays unpainted.
void AnalysisWidget::suspendGridRedraw(bool suspended) { m_grid->setUpdatesEnabled(!suspended); }

void AnalysisWidget::editCurrentCell() { m_grid->edit(m_grid->currentIndex()); }

void AnalysisWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_controller != nullptr) m_controller->resized(pixelsToTwips(width(), this));
}

}  // namespace titrex
