#include "gui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "gui/about_dialog.h"
#include "gui/program_icon.h"
#include "gui/qt_text.h"
#include "gui/splash_window.h"
#include "gui/twips.h"
#include "shell/main_controller.h"
#include "shell/menu_layout.h"
#include "shell/menu_states.h"
#include "shell/window_placement.h"

namespace titrex {

namespace {

// The toolbar pictures by their 1-based number.
QString pictureFile(int picture) {
    static const char* const kFiles[] = {"01-new",         "02-open",    "03-save",     "04-insert-rows",
                                         "05-delete-rows", "06-analyze", "07-save-alt", "08-copy",
                                         "09-print",       "10-compare", "11-chart",    "12-help"};
    if (picture < 1 || picture > kToolbarPictureCount) return {};
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kFiles[picture - 1]));
}

// Ctrl+F4 closes a window of the area, as everywhere: the key scheme of
// some desktops gives the windows' Close only Ctrl+W.
void giveCloseKey(QMdiSubWindow* window) {
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
    QMenu* menu = window->systemMenu();
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.isEmpty() || keys != QKeySequence::keyBindings(QKeySequence::Close) || keys.contains(closeKey))
            continue;
        keys.prepend(closeKey);
        action->setShortcuts(keys);
    }
}

}  // namespace

MainWindow::MainWindow() {
    setWindowTitle(QStringLiteral("Titrex"));
    setWindowIcon(programIcon());
    m_area = new QMdiArea(this);
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);
    buildMenus();
    buildToolbar();
    // The designed outer size, 9600 x 7200 twips.
    resize(twipsToPixels(9600), twipsToPixels(7200));
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    m_ending = true;
    qApp->removeEventFilter(this);
    disconnect(m_area, nullptr, this, nullptr);
    delete m_splash;
}

void MainWindow::buildMenus() {
    const MenuStates start = menuStates({});
    for (const Menu& menu : mainMenus()) {
        QMenu* qmenu = menu.visible ? menuBar()->addMenu(toQt(menu.caption)) : new QMenu(this);
        qmenu->setObjectName(toQt(menu.name));
        if (!menu.visible) m_popupMenu = qmenu;
        for (const MenuEntry& entry : menu.entries) {
            if (!entry.item) {
                qmenu->addSeparator()->setObjectName(toQt(entry.name));
                continue;
            }
            QAction* action = qmenu->addAction(toQt(entry.caption));
            action->setObjectName(toQt(entry.name));
            if (!entry.shortcut.empty()) action->setShortcut(QKeySequence(toQt(entry.shortcut)));
            const MenuItem item = *entry.item;
            action->setEnabled(start.enabled(item));
            action->setVisible(start.visible(item));
            connect(action, &QAction::triggered, this, [this, item] {
                endEditInProgress();
                if (m_controller != nullptr) m_controller->menuClicked(item);
            });
            m_menuActions[item] = action;
        }
    }
}

void MainWindow::buildToolbar() {
    const MenuStates start = menuStates({});
    QToolBar* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("tool"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    const int size = twipsToPixels(16 * 15);
    toolbar->setIconSize(QSize(size, size));
    for (const ToolbarPosition& position : toolbarLayout()) {
        if (!position.button) {
            toolbar->addSeparator();
            continue;
        }
        const ToolButton button = *position.button;
        QAction* action = toolbar->addAction(QIcon(pictureFile(position.picture)), toQt(position.tooltip));
        action->setObjectName(QStringLiteral("tool") + toQt(toolButtonKey(button)));
        action->setToolTip(toQt(position.tooltip));
        action->setCheckable(button == ToolButton::Compare);
        action->setEnabled(start.enabled(button));
        m_pressed[button] = start.pressed(button);
        connect(action, &QAction::triggered, this, [this, action, button] {
            // The pressed state is the program's to set, not the click's.
            if (action->isCheckable()) action->setChecked(m_pressed[button]);
            endEditInProgress();
            if (m_controller != nullptr) m_controller->toolButtonClicked(toolButtonKey(button));
        });
        m_toolActions[button] = action;
    }
}

void MainWindow::setAnalysisWidget(QWidget* widget, std::function<void()> created) {
    m_analysisWidget = widget;
    m_analysisCreated = std::move(created);
}

void MainWindow::setComparisonWidget(std::function<QWidget*()> make, std::function<void(bool)> activeChanged) {
    m_makeComparison = std::move(make);
    m_comparisonActiveChanged = std::move(activeChanged);
}

void MainWindow::setChartWidget(QWidget* widget, std::function<void(bool)> shownChanged) {
    m_chartWidget = widget;
    m_chartShownChanged = std::move(shownChanged);
}

void MainWindow::setMenuItemEnabled(MenuItem item, bool enabled) { m_menuActions.at(item)->setEnabled(enabled); }

void MainWindow::setMenuItemCaption(MenuItem item, const QString& caption) {
    m_menuActions.at(item)->setText(caption);
}

void MainWindow::setToolButtonEnabled(ToolButton button, bool enabled) {
    m_toolActions.at(button)->setEnabled(enabled);
}

void MainWindow::setToolButtonPressed(ToolButton button, bool pressed) {
    m_pressed[button] = pressed;
    QAction* action = m_toolActions.at(button);
    action->setCheckable(true);
    action->setChecked(pressed);
}

void MainWindow::showPopupMenu() { m_popupMenu->exec(m_popupAnchor ? m_popupAnchor() : QCursor::pos()); }

void MainWindow::endProgram() {
    m_ending = true;
    closeSplash();
    close();
}

// ---- MainView

void MainWindow::showSplash() {
    if (m_splash == nullptr) m_splash = new SplashWindow();
    m_splash->show();
    m_splash->raise();
}

void MainWindow::closeSplash() {
    if (m_splash == nullptr) return;
    m_splash->close();
    delete m_splash;
    m_splash = nullptr;
}

void MainWindow::showMain() {
    // The splash stays in front; not every window manager keeps a window
    // on top by its hint alone.
    if (m_splash != nullptr) QTimer::singleShot(0, m_splash, [splash = m_splash] { splash->raise(); });
    if (isVisible()) return;
    switch (m_placedState) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default:
        show();
        keepOnScreen();  // now with its frame as the platform draws it
        break;
    }
}

void MainWindow::keepOnScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr) return;
    const QRect area = shown->availableGeometry(), frame = frameGeometry();
    const WindowRect now{frame.x(), frame.y(), frame.width(), frame.height()};
    const WindowRect placed = placeOnScreen(now, {area.x(), area.y(), area.width(), area.height()});
    if (placed == now) return;
    move(placed.left, placed.top);
    resize(width() - (now.width - placed.width), height() - (now.height - placed.height));
}

void MainWindow::placeMain(int state, int left, int top, int height, int width) {
    m_placedState = state;
    // The window with its frame, as far as the frame is known before it shows.
    const QSize frame = frameGeometry().size() - geometry().size();
    const WindowRect asked{twipsToPixels(left), twipsToPixels(top), twipsToPixels(width) + frame.width(),
                           twipsToPixels(height) + frame.height()};
    // The screen the window's middle falls on, else the main one.
    const QScreen* screen =
        QGuiApplication::screenAt(QPoint(asked.left + asked.width / 2, asked.top + asked.height / 2));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    WindowRect placed = asked;
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        placed = placeOnScreen(asked, {area.x(), area.y(), area.width(), area.height()});
    }
    move(placed.left, placed.top);
    resize(placed.width - frame.width(), placed.height - frame.height());
}

double MainWindow::mainOuterWidth() { return pixelsToTwips(frameGeometry().width()); }

double MainWindow::mainOuterHeight() { return pixelsToTwips(frameGeometry().height()); }

void MainWindow::closeMain() { close(); }

void MainWindow::showAnalysisWindow() {
    const bool first = m_analysisWindow == nullptr;
    if (first) {
        m_analysisWindow = m_area->addSubWindow(m_analysisWidget);
        m_analysisWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        m_analysisWindow->setWindowIcon(programIcon());
        m_analysisWindow->setWindowTitle(QString());
        giveCloseKey(m_analysisWindow);
    }
    showMain();
    m_analysisWindow->showMaximized();
    if (first && m_analysisCreated) m_analysisCreated();
}

void MainWindow::activateAnalysisWindow() {
    if (m_analysisWindow == nullptr) return;
    activateWindow();
    m_area->setActiveSubWindow(m_analysisWindow);
    m_analysisWidget->setFocus();
}

void MainWindow::showComparisonWindow() {
    if (m_comparisonWindow == nullptr && m_makeComparison) {
        m_comparisonWindow = m_area->addSubWindow(m_makeComparison());
        m_comparisonWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        m_comparisonWindow->setWindowIcon(programIcon());
        giveCloseKey(m_comparisonWindow);
    }
    if (m_comparisonWindow == nullptr) return;
    putBackIntoArea(m_comparisonWindow);
    m_comparisonWindow->showMaximized();
    m_area->setActiveSubWindow(m_comparisonWindow);
}

void MainWindow::hideComparisonWindow() {
    if (m_comparisonWindow == nullptr) return;
    m_comparisonWindow->hide();
    comparisonWindowHidden();
}

void MainWindow::activateWindowBehind() {
    // A window comes back maximized: the area took that from it when the
    // window in front, which opens maximized, came to the front. The chart
    // and comparison windows, while visible, stand in front of the analysis
    // window.
    QMdiSubWindow* behind = m_analysisWindow;
    for (QMdiSubWindow* window : {m_comparisonWindow, m_chartWindow})
        if (window != nullptr && window->isVisible()) behind = window;
    if (behind != nullptr && behind->isVisible()) {
        behind->showMaximized();
        m_area->setActiveSubWindow(behind);
    }
    subWindowActivated(m_area->activeSubWindow());
}

void MainWindow::comparisonWindowHidden() {
    takeOutOfArea(m_comparisonWindow);
    activateWindowBehind();
}

void MainWindow::takeOutOfArea(QMdiSubWindow* window) {
    // The area shows the windows it holds again on its own account when
    // another one opens maximized: a hidden window waits outside it, kept
    // by the main window with its widget for the next time.
    if (window->mdiArea() == nullptr) return;
    m_area->removeSubWindow(window);
    window->setParent(this);
    window->hide();
}

void MainWindow::putBackIntoArea(QMdiSubWindow* window) {
    if (window->mdiArea() == nullptr) m_area->addSubWindow(window);
}

void MainWindow::showChartWindow() {
    if (m_chartWindow == nullptr && m_chartWidget != nullptr) {
        m_chartWindow = m_area->addSubWindow(m_chartWidget);
        m_chartWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        m_chartWindow->setWindowIcon(programIcon());
        giveCloseKey(m_chartWindow);
    }
    if (m_chartWindow == nullptr) return;
    putBackIntoArea(m_chartWindow);
    // The keyboard goes back where it was when the chart closes again.
    if (!m_chartShown) m_focusBeforeChart = QApplication::focusWidget();
    m_chartWidget->show();  // closing the window closed its widget too
    m_chartWindow->showMaximized();
    m_area->setActiveSubWindow(m_chartWindow);
    m_chartWidget->setFocus();
    if (!m_chartShown) {
        m_chartShown = true;
        if (m_chartShownChanged) m_chartShownChanged(true);
    }
}

void MainWindow::closeChartWindow() {
    if (m_chartWindow == nullptr || !m_chartWindow->isVisible()) return;
    m_chartWindow->close();
    chartWindowHidden();
}

void MainWindow::chartWindowHidden() {
    if (!m_chartShown) return;
    m_chartShown = false;
    takeOutOfArea(m_chartWindow);
    if (m_chartShownChanged) m_chartShownChanged(false);
    activateWindowBehind();
    if (m_focusBeforeChart != nullptr && m_focusBeforeChart->isVisible()) m_focusBeforeChart->setFocus();
}

bool MainWindow::comparisonWindowVisible() { return m_comparisonWindow != nullptr && m_comparisonWindow->isVisible(); }

ChildWindow MainWindow::activeChild() {
    // A hidden window stays the area's active one until another is shown.
    const QMdiSubWindow* active = m_area->activeSubWindow();
    if (active == nullptr || !active->isVisible()) return ChildWindow::None;
    if (active == m_analysisWindow) return ChildWindow::Analysis;
    if (active == m_comparisonWindow) return ChildWindow::Comparison;
    if (active == m_chartWindow) return ChildWindow::Chart;
    return ChildWindow::None;
}

void MainWindow::showAbout() {
    AboutDialog dialog(this);
    dialog.exec();
    takeActivationBack();
}

void MainWindow::takeActivationBack() {
    // The closed window may still count as the active one for a moment.
    const QWidget* active = QApplication::activeWindow();
    if (isVisible() && !m_ending && (active == nullptr || !active->isVisible())) activateWindow();
}

void MainWindow::subWindowActivated(QMdiSubWindow* window) {
    if (m_controller != nullptr) m_controller->updateMenus();
    const bool comparisonActive = window != nullptr && window == m_comparisonWindow && window->isVisible();
    if (comparisonActive == m_comparisonActive) return;
    m_comparisonActive = comparisonActive;
    if (m_comparisonActiveChanged) m_comparisonActiveChanged(comparisonActive);
}

void MainWindow::endEditInProgress() {
    // A cell being edited hands its text over when its editor loses the
    // focus to the table, so that a command never misses the last edit.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* parent = focus != nullptr ? focus->parentWidget() : nullptr; parent != nullptr;
         parent = parent->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(parent)) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    endEditInProgress();
    if (m_controller != nullptr && !m_controller->queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_controller != nullptr) m_controller->unload();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The analysis window is the program's document and stays: its close
    // box (and Ctrl+F4) closes the analysis in it as New does, with New's
    // question, and leaves it fresh for the next.
    if (event->type() == QEvent::Close && watched == m_analysisWindow && m_analysisWindow != nullptr) {
        event->ignore();
        if (!m_ending) {
            endEditInProgress();
            if (m_controller != nullptr) m_controller->menuClicked(MenuItem::FileNew);
        }
        return true;
    }
    // The comparison window's own close box hides it as the Compare button
    // does. The area hides and shows a window for a moment on its own
    // account too, so what counts is whether it is still hidden afterwards.
    if (event->type() == QEvent::Hide && watched == m_comparisonWindow && m_comparisonWindow != nullptr) {
        QTimer::singleShot(0, this, [this] {
            if (m_comparisonActive && m_comparisonWindow != nullptr && !m_comparisonWindow->isVisible())
                comparisonWindowHidden();
        });
    }
    // So does the chart window's: it closes as the Chart button closes it.
    if (event->type() == QEvent::Hide && watched == m_chartWindow && m_chartWindow != nullptr && m_chartShown) {
        QTimer::singleShot(0, this, [this] {
            if (m_chartWindow != nullptr && !m_chartWindow->isVisible()) chartWindowHidden();
        });
    }
    // The menus' shortcuts work wherever the focus is in this window,
    // although line edits and tables claim Ctrl+A, Ctrl+O and the like.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const auto& [item, action] : m_menuActions) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed && action->isEnabled()) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace titrex
