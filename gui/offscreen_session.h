#pragma once

#include <functional>
#include <string>

namespace titrex {

class DesktopApplication;

// The desktop program on Qt's offscreen platform, for benchmarks and
// scripted runs that need the real windows but no display: the program is
// started (its start-up pauses skipped) and shown at a given size.
class OffscreenSession {
public:
    OffscreenSession(int& argc, char** argv, int width, int height);
    ~OffscreenSession();
    OffscreenSession(const OffscreenSession&) = delete;
    OffscreenSession& operator=(const OffscreenSession&) = delete;

    DesktopApplication& program() { return *m_program; }

    // Runs every pending event and draws the analysis window again, as the
    // user would next see it.
    void drawPending();
    // Runs every pending event and draws the comparison window, once made.
    void drawComparisonWindow();
    // Selects rows first to last (from 1) of the comparison window's table,
    // as a drag over them does; true where the window is there to take it.
    bool selectComparisonRows(int first, int last);
    // Rows of the comparison window's Groups view; 0 before it is made.
    int groupsRowCount();
    // Runs every pending event and draws the chart window.
    void drawChartWindow();
    // Scrolls the analysis grid down by one page, back to the top past the
    // end, and draws the rows now shown.
    void scrollGridOnePage();
    void setClipboardText(const std::string& text);

private:
    struct Application;
    Application* m_application;
    DesktopApplication* m_program;
};

}  // namespace titrex
