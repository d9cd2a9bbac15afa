#include "gui/grid_view.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "gui/data_grid_model.h"

namespace titrex {

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("grdData"));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    m_corner = findChild<QAbstractButton*>();
    if (m_corner != nullptr) m_corner->installEventFilter(this);
}

void GridView::setGridModel(DataGridModel* model) {
    m_model = model;
    setModel(model);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (m_corner != nullptr) m_corner->update();
    });
}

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
        if (m_tabStartColumn < 0) m_tabStartColumn = previous.column();
    } else {
        m_tabStartColumn = -1;
    }
    m_tabbing = false;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    m_tabbing = hint == QAbstractItemDelegate::EditNextItem;
    // The delegate ends an edit with Enter as "submit": the edit is done and
    // the user goes on in the row below, as in a spreadsheet.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) moveDown();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    m_tabbing = event->key() == Qt::Key_Tab;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState &&
        event->modifiers() == Qt::NoModifier) {
        moveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    // The corner shows the grid's caption of the row-label column.
    if (watched == m_corner && event->type() == QEvent::Paint && m_model != nullptr) {
        QPainter painter(m_corner);
        QStyleOptionHeader option;
        option.initFrom(m_corner);
        option.rect = m_corner->rect();
        option.text = m_model->cornerText();
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace titrex
