#pragma once

#include <memory>

namespace titrex {

class AnalysisController;
class AnalysisWidget;
class MainController;
class MainWindow;
class QtPlatform;

// The whole desktop program: the platform, the main window and the
// analysis window, each with its logic, wired together.
class DesktopApplication {
public:
    DesktopApplication();
    ~DesktopApplication();

    // The main window loads: the start-up sequence.
    void start();

    QtPlatform& platform() { return *m_platform; }
    MainWindow& mainWindow() { return *m_mainWindow; }
    MainController& shell() { return *m_shell; }
    AnalysisWidget& analysisWidget() { return *m_analysisWidget; }
    AnalysisController& analysis() { return *m_analysis; }

private:
    std::unique_ptr<QtPlatform> m_platform;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<MainController> m_shell;
    AnalysisWidget* m_analysisWidget;  // owned by its window in the main window's area
    std::unique_ptr<AnalysisController> m_analysis;
};

// Runs the desktop program until its main window closes; gives the exit status.
int runDesktopProgram(int argc, char** argv);

}  // namespace titrex
