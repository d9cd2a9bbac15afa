#pragma once

#include "analysis/analysis_controller.h"
#include "app/command_line_platform.h"
#include "app/null_analysis_view.h"
#include "platform/app_settings.h"

namespace titrex {

// The analysis window as the command line runs it: the window's own
// controller, on a platform that answers from the options and a view that
// draws nothing, created and following its grid.
struct CommandLineWindow {
    explicit CommandLineWindow(int moreIterations) : platform(moreIterations), controller(platform, view, settings) {
        controller.created();
        controller.grid().setListener(&platform);
        platform.follow(controller.grid());
    }
    CommandLineWindow(const CommandLineWindow&) = delete;
    CommandLineWindow& operator=(const CommandLineWindow&) = delete;

    CommandLinePlatform platform;
    NullAnalysisView view;
    AppSettings settings;
    AnalysisController controller;
};

}  // namespace titrex
