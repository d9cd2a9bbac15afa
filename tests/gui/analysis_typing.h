#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "gui/analysis_widget.h"
#include "gui/grid_view.h"

namespace titrex {

// Typing into the analysis window as a user does: a click into a cell,
// then each key where the focus is (the first opens the cell's editor).
inline void clickAnalysisCell(AnalysisWidget& window, int row, int column) {
    GridView* grid = window.grid();
    const QModelIndex index = grid->model()->index(row - 1, column - 1);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
}

inline void typeKeys(const QString& text) {
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

// The cells of one row, Tab between them and Enter after the last.
inline void typeAnalysisRow(AnalysisWidget& window, int row, const std::vector<QString>& cells) {
    clickAnalysisCell(window, row, 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        typeKeys(cells[i]);
        QTest::keyClick(QApplication::focusWidget(), i + 1 < cells.size() ? Qt::Key_Tab : Qt::Key_Return);
    }
    QCoreApplication::processEvents();  // Enter ends an edit once the key has been handled
}

inline void typeAnalysisName(AnalysisWidget& window, const QString& name) {
    QTest::mouseClick(window.nameBox(), Qt::LeftButton);
    QTest::keyClicks(window.nameBox(), name);
}

}  // namespace titrex
