/*
 * Runs the whole desktop program without a display and lets the calling code drive and draw its
 * windows. The constructor picks Qt's platform, creates the QApplication, then the program, and
 * starts it; the destructor takes them down in the reverse order. The draw calls first run the
 * pending events, so that changes waiting there reach the widgets, and then repaint at once.
 */
#include "gui/offscreen_session.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include "gui/analysis_widget.h"
#include "gui/chart_widget.h"
#include "gui/comparison_widget.h"
#include "gui/desktop_application.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/qt_text.h"

namespace titrex {

struct OffscreenSession::Application {
    QApplication application;
    Application(int& argc, char** argv) : application(argc, argv) {}
};

namespace {

// Qt reads this variable while QApplication is constructed, so it is set as that constructor's
// argument is evaluated.
int& offscreenArgs(int& argc) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

}  // namespace

OffscreenSession::OffscreenSession(int& argc, char** argv, int width, int height)
    : m_application(new Application(offscreenArgs(argc), argv)), m_program(new DesktopApplication()) {
    // Has to come before start(), whose pauses would otherwise run at full length.
    m_program->platform().setPauseScale(0);
    m_program->start();
    m_program->mainWindow().resize(width, height);
    QCoreApplication::processEvents();
}

OffscreenSession::~OffscreenSession() {
    // Widgets must not outlive the QApplication, so the program goes first.
    delete m_program;
    delete m_application;
}

void OffscreenSession::drawPending() {
    QCoreApplication::processEvents();
    m_program->analysisWidget().repaint();
}

void OffscreenSession::drawComparisonWindow() {
    QCoreApplication::processEvents();
    if (ComparisonWidget* window = m_program->comparisonWidget()) window->repaint();
}

bool OffscreenSession::selectComparisonRows(int first, int last) {
    ComparisonWidget* window = m_program->comparisonWidget();
    if (window == nullptr) return false;
    const QAbstractItemModel* model = window->table()->model();
    // Rows count from 1 here and from 0 in the model: 2 to 4 selects model rows 1 to 3, over every
    // column.
    const QItemSelection rows(model->index(first - 1, 0), model->index(last - 1, model->columnCount() - 1));
    window->table()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    return true;
}

int OffscreenSession::groupsRowCount() {
    ComparisonWidget* window = m_program->comparisonWidget();
    return window != nullptr ? window->groupsTable()->model()->rowCount() : 0;
}

void OffscreenSession::drawChartWindow() {
    QCoreApplication::processEvents();
    m_program->chartWidget().repaint();
}

void OffscreenSession::scrollGridOnePage() {
    GridView* grid = m_program->analysisWidget().grid();
    QScrollBar* bar = grid->verticalScrollBar();
    // With a maximum of 100 and a page of 30 the stops are 0, 30, 60, 90, then 0 again.
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    grid->viewport()->repaint();
}

void OffscreenSession::setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(toQt(text)); }

}  // namespace titrex
