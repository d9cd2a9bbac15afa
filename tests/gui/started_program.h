#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "modal_answers.h"
#include "shell/main_controller.h"

namespace titrex {

// The desktop program as a test starts it: the start-up run with its pauses
// skipped, the main window shown and active; `fileToOpen` (a full path) as
// if named on the command line. Null when it never came up.
inline std::unique_ptr<DesktopApplication> startedProgram(const std::string& fileToOpen = {}) {
    ModalWatchdog::start();
    auto program = std::make_unique<DesktopApplication>();
    program->platform().setPauseScale(0);
    if (!fileToOpen.empty()) program->shell().openAfterStartUp(fileToOpen);
    program->start();
    MainWindow& main = program->mainWindow();
    if (!QTest::qWaitForWindowExposed(&main)) return nullptr;
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return nullptr;
    return program;
}

// The next file dialog's answer, given without showing it: for the tests of
// what the program does with the file chosen.
inline void answerNextFileDialog(DesktopApplication& program, const QString& path) {
    program.platform().answerNextFileDialog(path.toStdString());
}

// What a test leaves behind goes with it: a box a failed test left
// unanswered must not take the next test's.
inline void dropLeftoverAnswers() {
    for (QTimer* poller : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) delete poller;
}

// Ends a test's program and what it left behind. A test that ended the
// program asked the event loop to quit; the next test starts with a loop
// that runs again.
inline void endStartedProgram(std::unique_ptr<DesktopApplication>& program) {
    dropLeftoverAnswers();
    program.reset();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace titrex
