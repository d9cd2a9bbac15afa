#include "gui/comparison_widget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "comparison/comparison_controller.h"
#include "gui/comparison_table_model.h"
#include "gui/dialog_font.h"
#include "gui/groups_table_model.h"
#include "gui/qt_text.h"
#include "gui/selected_block.h"
#include "gui/twips.h"

namespace titrex {

namespace {

// A selected cell keeps its row's text colour on a pale ground, so that the
// comparison row reads red wherever the user has put the current cell. A
// path too long for its cell keeps its end, the file name.
class RowColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == kColumnFilename - 1) option->textElideMode = Qt::ElideLeft;
        if (!(option->state & QStyle::State_Selected)) return;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QBrush>())
            option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
        option->palette.setColor(QPalette::Highlight, QColor(204, 228, 247));
    }
};

// The widest text each column shows for analyses as they come: the numbers
// are never cut off, however narrow the window. Longer texts (a ratio above
// 1000) are cut, and their cell's tooltip shows them whole.
const char* const kWidestNumbers[kComparisonColumnCount] = {
    "", "", "-00.00000", "0.0000", "-00.00000", "000.00000", "00.00000 to 00.00000", "0.0000", "0.0000",
};

}  // namespace

ComparisonWidget::ComparisonWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Compare"));
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdComparison"));
    m_table->setFont(dialogFont());
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setItemDelegate(new RowColourDelegate(m_table));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView* headers = m_table->horizontalHeader();
    headers->setSectionResizeMode(QHeaderView::Interactive);
    headers->setSectionsClickable(true);
    // The long headings wrap (the model asks for it) onto three lines.
    headers->setFixedHeight(3 * m_table->fontMetrics().lineSpacing() + 8);
    m_table->installEventFilter(this);

    // The Groups view below the table, which keeps the larger share.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splComparison"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_table);
    m_splitter->addWidget(makeGroupsPane());
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    setFocusProxy(m_table);
}

QWidget* ComparisonWidget::makeGroupsPane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("panGroups"));
    m_groupsCaption = new QLabel(pane);
    m_groupsCaption->setObjectName(QStringLiteral("labGroups"));
    m_groupsCaption->setFont(dialogFont());
    m_groupsCopy = new QPushButton(QStringLiteral("&Copy Groups"), pane);
    m_groupsCopy->setObjectName(QStringLiteral("cmdGroupsCopy"));
    m_groupsCopy->setToolTip(QStringLiteral("The Groups table as text with TABs, for a spreadsheet"));
    m_groupsSave = new QPushButton(QStringLiteral("Save Groups as CS&V..."), pane);
    m_groupsSave->setObjectName(QStringLiteral("cmdGroupsSave"));
    m_groupsSave->setToolTip(QStringLiteral("The Groups table as a CSV file, every number in full"));
    for (QPushButton* button : {m_groupsCopy, m_groupsSave}) {
        button->setFont(dialogFont());
        button->setEnabled(false);
        button->setAutoDefault(false);
    }
    connect(m_groupsCopy, &QPushButton::clicked, this, [this] {
        if (m_controller != nullptr) m_controller->copyGroups();
    });
    connect(m_groupsSave, &QPushButton::clicked, this, [this] {
        if (m_controller != nullptr) m_controller->saveGroups();
    });

    m_groupsModel = new GroupsTableModel(this);
    m_groupsTable = new QTableView(pane);
    m_groupsTable->setObjectName(QStringLiteral("grdGroups"));
    m_groupsTable->setFont(dialogFont());
    m_groupsTable->setModel(m_groupsModel);
    m_groupsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupsTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_groupsTable->setWordWrap(false);
    m_groupsTable->verticalHeader()->hide();
    m_groupsTable->verticalHeader()->setDefaultSectionSize(m_groupsTable->fontMetrics().height() + 6);
    m_groupsTable->horizontalHeader()->setStretchLastSection(true);
    // The copy key and the pop-up menu of the table copy the whole of it,
    // as the button does.
    auto* copy = new QAction(QStringLiteral("Copy Groups"), m_groupsTable);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, m_groupsCopy, &QPushButton::click);
    auto* save = new QAction(QStringLiteral("Save Groups as CSV..."), m_groupsTable);
    connect(save, &QAction::triggered, m_groupsSave, &QPushButton::click);
    m_groupsTable->addAction(copy);
    m_groupsTable->addAction(save);
    m_groupsTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 2);
    bar->addWidget(m_groupsCaption, 1);
    bar->addWidget(m_groupsCopy);
    bar->addWidget(m_groupsSave);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_groupsTable);
    return pane;
}

void ComparisonWidget::attach(ComparisonController* controller) {
    m_controller = controller;
    m_model = new ComparisonTableModel(controller->grid(), this);
    m_model->setPositionHandler([this] { followCurrentRow(); });
    m_table->setModel(m_model);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &ComparisonWidget::currentChanged);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ComparisonWidget::selectionChanged);
    // The row numbers need more room as the table grows.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyRowNumberWidth(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { applyRowNumberWidth(); });
    followCurrentRow();
}

// ---- the current row, both ways

void ComparisonWidget::followCurrentRow() {
    if (m_following || m_model == nullptr) return;
    const int row = m_controller->grid().currentRow();
    if (row < 1 || row > m_model->rowCount()) return;
    QItemSelectionModel* selection = m_table->selectionModel();
    if (selection->currentIndex().isValid() && selection->currentIndex().row() == row - 1) return;
    const QScopedValueRollback following(m_following, true);
    const QModelIndex cell = m_model->index(row - 1, 0);
    selection->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    m_table->scrollTo(cell);
}

void ComparisonWidget::currentChanged(const QModelIndex& current, const QModelIndex& /*previous*/) {
    if (m_following || m_controller == nullptr || m_model->changingRows() || !current.isValid()) return;
    const QScopedValueRollback following(m_following, true);
    m_controller->currentRowMoved(current.row() + 1);
}

void ComparisonWidget::selectionChanged() {
    // A drag over the rows changes the selection many times in one go.
    if (m_selectionPending) return;
    m_selectionPending = true;
    QTimer::singleShot(0, this, [this] {
        m_selectionPending = false;
        if (m_controller != nullptr) m_controller->selectionChanged();
    });
}

bool ComparisonWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyRelease && m_controller != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat()) m_controller->deleteKeyReleased();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- ComparisonView

void ComparisonWidget::showMaximized() {
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->showMaximized();
    else
        QWidget::showMaximized();
}

void ComparisonWidget::setColumnWidth(int column, int twips) {
    if (column < 0 || column > kComparisonColumnCount) return;
    m_setWidths[static_cast<std::size_t>(column)] = twipsToPixels(twips, this);
    if (column == 0)
        applyRowNumberWidth();
    else
        applyColumnWidths();
}

int ComparisonWidget::neededWidth(int column) const {
    // The cell's text margins on both sides, as the style draws them.
    const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 2;
    if (column == 0) {
        const QString widest = QString::number(std::max(m_model != nullptr ? m_model->rowCount() : 0, 9));
        return m_table->verticalHeader()->fontMetrics().horizontalAdvance(widest) + margins;
    }
    const char* widest = kWidestNumbers[column - 1];
    return *widest == '\0' ? 0 : m_table->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + margins;
}

void ComparisonWidget::applyRowNumberWidth() {
    m_table->verticalHeader()->setFixedWidth(std::max(m_setWidths[0], neededWidth(0)));
}

void ComparisonWidget::applyColumnWidths() {
    // A number column that needs more than its share takes it from the
    // Filename and Analysis Name columns, whose texts may be cut (the path
    // keeps its end, the tooltip shows both whole), so that the nine
    // together stay as wide as their shares and the last is never cut off.
    // Only a window too narrow even for that lets the table scroll.
    std::array<int, kComparisonColumnCount + 1> widths{};
    int extra = 0;
    for (int c = 1; c <= kComparisonColumnCount; ++c) {
        widths[static_cast<std::size_t>(c)] = std::max(m_setWidths[static_cast<std::size_t>(c)], neededWidth(c));
        extra += widths[static_cast<std::size_t>(c)] - m_setWidths[static_cast<std::size_t>(c)];
    }
    // The two give in proportion to their shares, neither below a short
    // text's width.
    const int shortest = m_table->fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
    int& filename = widths[kColumnFilename];
    int& name = widths[kColumnAnalysisName];
    const int shares = std::max(1, filename + name);
    const int fromFilename = std::clamp(extra * filename / shares, 0, std::max(0, filename - shortest));
    filename -= fromFilename;
    extra -= fromFilename;
    const int fromName = std::clamp(extra, 0, std::max(0, name - shortest));
    name -= fromName;
    extra -= fromName;
    filename -= std::clamp(extra, 0, std::max(0, filename - shortest));
    for (int c = 1; c <= kComparisonColumnCount; ++c)
        if (m_setWidths[static_cast<std::size_t>(c)] > 0)
            m_table->setColumnWidth(c - 1, widths[static_cast<std::size_t>(c)]);
}

void ComparisonWidget::suspendRedraw(bool suspended) { m_table->setUpdatesEnabled(!suspended); }

void ComparisonWidget::refresh() { m_table->viewport()->update(); }

std::optional<GridBlock> ComparisonWidget::selectedBlock() { return titrex::selectedBlock(*m_table->selectionModel()); }

void ComparisonWidget::showGroups(const GroupsTable& table, const std::string& caption) {
    m_groupsModel->setTable(table);
    m_groupsCaption->setText(toQt(caption));
    m_groupsTable->resizeColumnsToContents();
    m_groupsCopy->setEnabled(!table.rows.empty());
    m_groupsSave->setEnabled(!table.rows.empty());
}

void ComparisonWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_controller != nullptr) m_controller->resized(pixelsToTwips(width(), this));
}

}  // namespace titrex
