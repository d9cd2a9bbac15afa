#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

#include "platform/command_surfaces.h"
#include "shell/main_view.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace titrex {

class MainController;
class SplashWindow;

// The main window: the menus, the toolbar and the area that holds the
// document windows. It forwards every command to the shell's logic and
// draws the states the logic sets.
class MainWindow : public QMainWindow, public MainView {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    void setController(MainController* controller) { m_controller = controller; }
    // The document windows' widgets, placed into the window area on first show.
    void setAnalysisWidget(QWidget* widget, std::function<void()> created);
    void setComparisonWidget(std::function<QWidget*()> make, std::function<void(bool)> activeChanged);
    // The chart window's widget, placed into the area when first shown;
    // `shownChanged` hears when it is shown and when it is closed.
    void setChartWidget(QWidget* widget, std::function<void(bool)> shownChanged);
    // Where the pop-up edit menu opens; at the mouse without one.
    void setPopupAnchor(std::function<QPoint()> anchor) { m_popupAnchor = std::move(anchor); }

    QAction* menuAction(MenuItem item) const { return m_menuActions.at(item); }
    QAction* toolAction(ToolButton button) const { return m_toolActions.at(button); }
    QMenu* popupMenu() const { return m_popupMenu; }
    QMdiSubWindow* analysisSubWindow() const { return m_analysisWindow; }
    QMdiSubWindow* chartSubWindow() const { return m_chartWindow; }

    void setMenuItemEnabled(MenuItem item, bool enabled);
    void setMenuItemCaption(MenuItem item, const QString& caption);
    void setToolButtonEnabled(ToolButton button, bool enabled);
    void setToolButtonPressed(ToolButton button, bool pressed);
    void showPopupMenu();
    // Closes every window without any question.
    void endProgram();
    // After a modal window of the program has closed: a window manager
    // gives the activation back to the window under it; without one,
    // nothing would, and the keys would go nowhere.
    void takeActivationBack();

    // MainView
    void showSplash() override;
    void closeSplash() override;
    void showMain() override;
    void placeMain(int state, int left, int top, int height, int width) override;
    double mainOuterWidth() override;
    double mainOuterHeight() override;
    void closeMain() override;
    void showAnalysisWindow() override;
    void activateAnalysisWindow() override;
    void showComparisonWindow() override;
    void hideComparisonWindow() override;
    bool comparisonWindowVisible() override;
    void showChartWindow() override;
    void closeChartWindow() override;
    ChildWindow activeChild() override;
    void showAbout() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves and shrinks the shown window into its screen's available area
    // where its frame reaches outside it.
    void keepOnScreen();
    void buildMenus();
    void buildToolbar();
    void subWindowActivated(QMdiSubWindow* window);
    void comparisonWindowHidden();
    void chartWindowHidden();
    // Brings back the window behind one that was hidden: the area does not
    // move the activation on by itself when a window is hidden rather than
    // closed for good.
    void activateWindowBehind();
    // A hidden window out of the area, and back in before it shows.
    void takeOutOfArea(QMdiSubWindow* window);
    void putBackIntoArea(QMdiSubWindow* window);
    void endEditInProgress();

    MainController* m_controller = nullptr;
    QMdiArea* m_area = nullptr;
    std::map<MenuItem, QAction*> m_menuActions;
    std::map<ToolButton, QAction*> m_toolActions;
    std::map<ToolButton, bool> m_pressed;
    QMenu* m_popupMenu = nullptr;
    std::function<QPoint()> m_popupAnchor;
    QWidget* m_analysisWidget = nullptr;
    std::function<void()> m_analysisCreated;
    QMdiSubWindow* m_analysisWindow = nullptr;
    std::function<QWidget*()> m_makeComparison;
    std::function<void(bool)> m_comparisonActiveChanged;
    QMdiSubWindow* m_comparisonWindow = nullptr;
    bool m_comparisonActive = false;
    QWidget* m_chartWidget = nullptr;
    std::function<void(bool)> m_chartShownChanged;
    QMdiSubWindow* m_chartWindow = nullptr;
    bool m_chartShown = false;
    QPointer<QWidget> m_focusBeforeChart;
    SplashWindow* m_splash = nullptr;
    int m_placedState = 0;
    bool m_ending = false;
};

}  // namespace titrex
