// The desktop program killed with SIGKILL while rows are typed, and started
// again: the rows come back exactly, as far as they were entered. Each run
// is a child process that runs the program as `titrex` runs it
// (runDesktopProgram, with the state folder of its environment), on Qt's
// offscreen platform, and a typist inside it that types with Qt Test's key
// events and reports over a pipe what it did and saw. The test kills the
// child, reads the recovery record on disk, and starts the next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/recovery_record.h"
#include "gui/desktop_application.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- the typist, inside the child

using Row = std::array<std::string, 3>;

struct Script {
    std::string name;       // typed into the name box first; "" for none
    std::vector<Row> rows;  // typed from `firstRow` on, a cell at a time
    int firstRow = 1;
    // After this many cells, the first keys of the next cell are typed and
    // the typist waits there, to be killed; -1 to type every row.
    int pauseAfterCells = -1;
    bool restore = true;  // answer a restore question with Restore; else leave it open
    bool end = false;     // once typed: report the grid, then File > Exit, answering No
};

Script g_script;
int g_report = -1;

// One line a report; a line break of a message shows as "|".
void report(std::string line) {
    std::replace(line.begin(), line.end(), '\n', '|');
    const std::string text = line + "\n";
    (void)!::write(g_report, text.data(), text.size());
}

// Sends a text of key events and reports where they went.
class Typist : public QObject {
public:
    Typist() {
        m_timer.setInterval(15);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

private:
    enum class Phase { Starting, Settling, Activating, Typing, Paused, Ending, Done };

    static QMainWindow* mainWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(top); main != nullptr && main->isVisible()) return main;
        return nullptr;
    }
    static bool splashShown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TitleForm" && top->isVisible()) return true;
        return false;
    }

    void tick() {
        QMainWindow* main = mainWindow();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box == m_answered || !box->isVisible()) return;
            m_answered = box;
            report("message\t" + box->windowTitle().toStdString() + "\t" + box->text().toStdString());
            const QString button = box->windowTitle() == "RESTORE ANALYSIS?"     ? (g_script.restore ? "&Restore" : "")
                                   : box->windowTitle() == "SAVE ANALYSIS FILE?" ? "&No"
                                                                                 : "OK";
            for (QAbstractButton* b : box->buttons())
                if (!button.isEmpty() && b->text() == button)
                    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            return;
        }
        switch (m_phase) {
        // The start-up ends with what it offers back: only once the splash
        // has gone and events run again without a question is it over.
        case Phase::Starting:
            if (main != nullptr && !splashShown()) m_phase = Phase::Settling;
            return;
        case Phase::Settling:
            if (main == nullptr) return;
            m_grid = main->findChild<QTableView*>("grdData");
            m_name = main->findChild<QLineEdit*>("txtAnalysisName");
            main->activateWindow();
            m_phase = Phase::Activating;
            return;
        // Keys go where the focus is, in the active window, as a user's do.
        case Phase::Activating:
            if (QApplication::activeWindow() != main) return;
            report("ready\t" + main->windowTitle().toStdString());
            m_phase = Phase::Typing;
            m_keys = g_script.name;
            if (!m_keys.empty()) m_name->setFocus();
            return;
        case Phase::Typing: type(); return;
        case Phase::Paused: return;
        case Phase::Ending: end(main); return;
        case Phase::Done: return;
        }
    }

    // One key a tick; a cell ends with Tab or Enter, which commit it.
    void type() {
        if (!m_keys.empty()) {
            QTest::keyClicks(focused(), QString::fromStdString(m_keys.substr(0, 1)));
            m_keys.erase(0, 1);
            return;
        }
        if (m_cell > 0 && !m_committed) {
            // The grid ends the edit once the key has been handled: the next
            // cell waits for the next tick.
            const int column = (m_cell - 1) % 3;
            QTest::keyClick(focused(), column == 2 ? Qt::Key_Return : Qt::Key_Tab);
            const int row = g_script.firstRow + (m_cell - 1) / 3;
            report("committed\t" + std::to_string(row) + "\t" + std::to_string(column + 1));
            m_committed = true;
            return;
        }
        if (m_cell > 0 && m_cell == g_script.pauseAfterCells) {
            // The next cell half typed: what a crash takes with it.
            QTest::keyClicks(focused(), QStringLiteral("9"));
            report("paused");
            m_phase = Phase::Paused;
            return;
        }
        if (m_cell >= static_cast<int>(g_script.rows.size()) * 3) {
            report("typed");
            m_phase = g_script.end ? Phase::Ending : Phase::Done;
            return;
        }
        const int row = g_script.firstRow + m_cell / 3, column = m_cell % 3;
        if (column == 0) {
            m_grid->setFocus();
            m_grid->setCurrentIndex(m_grid->model()->index(row - 1, 0));
        }
        m_keys = g_script.rows[static_cast<std::size_t>(m_cell / 3)][static_cast<std::size_t>(column)];
        ++m_cell;
        m_committed = false;
    }

    QWidget* focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : m_grid;
    }

    void end(QMainWindow* main) {
        const QAbstractItemModel* model = m_grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < 3; ++column)
                if (const QString text = model->index(row, column).data().toString(); !text.isEmpty())
                    report("cell\t" + std::to_string(row + 1) + "\t" + std::to_string(column + 1) + "\t" +
                           text.toStdString());
        report("name\t" + m_name->text().toStdString());
        report("caption\t" + main->windowTitle().toStdString());
        report("exit");
        m_phase = Phase::Done;
        // Later, not inside this tick: a timer does not fire again while its
        // own handler waits in a question.
        QMetaObject::invokeMethod(main->findChild<QAction*>("menFileExit"), "trigger", Qt::QueuedConnection);
    }

    QTimer m_timer;
    Phase m_phase = Phase::Starting;
    QTableView* m_grid = nullptr;
    QLineEdit* m_name = nullptr;
    QPointer<QMessageBox> m_answered;  // null once that box has gone
    std::string m_keys;
    int m_cell = 0;
    bool m_committed = false;
};

void startTypist() {
    if (g_report >= 0) new Typist();  // lives as long as the program
}
Q_COREAPP_STARTUP_FUNCTION(startTypist)

// ---- the test's side

// A run of the program in a child process, with its typist's reports.
class TypedRun {
public:
    TypedRun(const Script& script, const std::string& stateHome) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            g_script = script;
            g_report = ends[1];
            // Nothing of the user's own: the state folder and home are the test's.
            ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
            ::setenv("HOME", (stateHome + "/home").c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            char name[] = "titrex";
            ::_exit(runDesktopProgram(name, ""));
        }
        ::close(ends[1]);
        m_reports = ends[0];
    }
    ~TypedRun() {
        kill();
        if (m_reports >= 0) ::close(m_reports);
    }
    TypedRun(const TypedRun&) = delete;
    TypedRun& operator=(const TypedRun&) = delete;

    // The next report that starts with `prefix` (the ones before it kept in
    // `seen`), within `seconds`; nothing when the time ran out or the
    // program ended first.
    std::optional<std::string> waitFor(const std::string& prefix, int seconds = 60) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                lastAt = Clock::now();
                if (line.starts_with(prefix)) return line;
                seen.push_back(std::move(line));
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd pending{m_reports, POLLIN, 0};
            if (::poll(&pending, 1, static_cast<int>(left.count())) <= 0) continue;
            char bytes[4096];
            const ssize_t got = ::read(m_reports, bytes, sizeof bytes);
            if (got <= 0) return std::nullopt;  // the program ended
            m_buffer.append(bytes, static_cast<std::size_t>(got));
        }
    }
    void kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        testing::waitForChild(m_pid, "the killed program");
        m_pid = -1;
    }
    // Waits for a normal end; its exit status, or -1.
    int exitStatus() {
        const int status = testing::waitForChild(m_pid, "the program's normal end");
        m_pid = -1;
        return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> seen;
    Clock::time_point lastAt;

private:
    pid_t m_pid = -1;
    int m_reports = -1;
    std::string m_buffer;
};

// The twelve rows of an assay, as the lab types them.
std::vector<Row> assayRows() {
    std::vector<Row> rows;
    for (int row = 0; row < 12; ++row)
        rows.push_back({std::to_string(5000 >> (row / 2)), std::to_string(20 - row), std::to_string(24)});
    return rows;
}

class CrashRecovery : public testing::TempFolderTest {
protected:
    std::string stateHome() const { return m_temp.file("state"); }
    std::string folder() const { return m_temp.file("state/titrex"); }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder(), ec)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The record on disk, once it holds `cells` cells of the rows and the
    // name; nothing when it did not within the time.
    std::optional<RecoveredWork> recordHolding(const std::vector<Row>& rows, int cells, const std::string& name) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            for (const std::string& file : filesInFolder()) {
                if (!file.ends_with(".recovery")) continue;
                RecordRead read = readRecoveryRecord(testing::fileBytes(fs::path(folder()) / file));
                if (read.problem == RecordProblem::None && holds(read.work, rows, cells) && read.work.name == name) {
                    keptAt = Clock::now();
                    return std::move(read.work);
                }
            }
            ::usleep(5'000);
        }
        return std::nullopt;
    }
    // Exactly the first `cells` cells of the rows, and nothing else.
    static bool holds(const RecoveredWork& work, const std::vector<Row>& rows, int cells) {
        const int lastRow = (cells + 2) / 3;
        if (work.lastDataRow() != lastRow) return false;
        for (int cell = 0; cell < static_cast<int>(rows.size()) * 3; ++cell) {
            const int row = cell / 3 + 1, column = cell % 3 + 1;
            const std::string_view shown =
                row <= work.lastDataRow()
                    ? work.rows.row(static_cast<std::size_t>(row))[static_cast<std::size_t>(column)]
                    : std::string_view();
            if (shown != (cell < cells ? rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]
                                       : std::string()))
                return false;
        }
        return true;
    }
    Clock::time_point keptAt;
};

// Killed twice while rows are typed and once at the restore question, the
// program gives back exactly the cells entered before each kill; two runs
// at once do not take each other's work; a normal end leaves nothing.
TEST_F(CrashRecovery, RowsTypedBeforeAKillComeBackExactly) {
    const std::vector<Row> rows = assayRows();
    const std::string name = "Spleen day 7";
    Script first;
    first.name = name;
    first.rows = rows;
    first.pauseAfterCells = 10;  // in row 4, its second cell half typed
    TypedRun run1(first, stateHome());
    ASSERT_TRUE(run1.waitFor("ready").has_value()) << "the first run never came up";
    ASSERT_TRUE(run1.waitFor("paused").has_value()) << "the first run never typed its cells";
    const Clock::time_point lastKey = run1.lastAt;
    ASSERT_TRUE(recordHolding(rows, 10, name).has_value()) << "the record never held the 10 cells typed";
    std::printf("recovery record on disk %lld ms after the last key\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(keptAt - lastKey).count()));

    // A second program while the first lives asks nothing and leaves its
    // files alone.
    Script alongside;
    alongside.end = true;
    TypedRun run2(alongside, stateHome());
    const std::optional<std::string> ready2 = run2.waitFor("ready");
    ASSERT_TRUE(ready2.has_value()) << "the second run never came up";
    ASSERT_TRUE(run2.waitFor("exit").has_value()) << "the second run never got to its end";
    EXPECT_EQ(run2.exitStatus(), 0);
    for (const std::string& line : run2.seen) EXPECT_FALSE(line.starts_with("message")) << line;
    ASSERT_TRUE(recordHolding(rows, 10, name).has_value()) << "the second run took the first's record";

    run1.kill();

    // Restored, then typed on from row 4, and killed again in row 9.
    std::vector<Row> rest(rows.begin() + 3, rows.end());
    Script second;
    second.rows = rest;
    second.firstRow = 4;
    second.pauseAfterCells = 15;
    TypedRun run3(second, stateHome());
    const std::optional<std::string> question = run3.waitFor("message");
    ASSERT_TRUE(question.has_value()) << "the restarted program asked nothing";
    EXPECT_TRUE(question->starts_with("message\tRESTORE ANALYSIS?\t")) << *question;
    EXPECT_NE(question->find("Analysis name: Spleen day 7|4 rows of data|Never saved"), std::string::npos) << *question;
    ASSERT_TRUE(run3.waitFor("paused").has_value()) << "the restored program never typed on";
    ASSERT_TRUE(recordHolding(rows, 24, name).has_value()) << "the record never held rows 1 to 8";
    run3.kill();

    // Killed while it asks: the question comes again.
    Script asked;
    asked.restore = false;
    TypedRun run4(asked, stateHome());
    ASSERT_TRUE(run4.waitFor("message\tRESTORE ANALYSIS?").has_value()) << "the third start asked nothing";
    run4.kill();

    Script last;
    last.rows = std::vector<Row>(rows.begin() + 8, rows.end());
    last.firstRow = 9;
    last.end = true;
    TypedRun run5(last, stateHome());
    ASSERT_TRUE(run5.waitFor("message\tRESTORE ANALYSIS?").has_value()) << "the last start asked nothing";
    ASSERT_TRUE(run5.waitFor("exit").has_value()) << "the last run never got to its end";
    // Every cell typed, none twice, none lost: the grid as the rows.
    std::vector<std::string> cells;
    std::string caption, shownName;
    for (const std::string& line : run5.seen) {
        if (line.starts_with("cell\t")) cells.push_back(line.substr(5));
        if (line.starts_with("caption\t")) caption = line.substr(8);
        if (line.starts_with("name\t")) shownName = line.substr(5);
    }
    std::vector<std::string> expected;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < 3; ++column)
            expected.push_back(std::to_string(row + 1) + "\t" + std::to_string(column + 1) + "\t" + rows[row][column]);
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(shownName, name);
    EXPECT_EQ(caption, "Titrex");
    // The restored analysis counts as changed: Exit asks to save it.
    const std::optional<std::string> saveQuestion = run5.waitFor("message\tSAVE ANALYSIS FILE?", 30);
    EXPECT_TRUE(saveQuestion.has_value()) << "Exit did not ask to save the restored analysis";
    EXPECT_EQ(run5.exitStatus(), 0);
    // Only what a normal end keeps: the window's placement.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"window"}) << "a normal end left its work behind";
}

}  // namespace
}  // namespace titrex
