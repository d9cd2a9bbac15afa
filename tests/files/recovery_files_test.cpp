// The recovery records of runs: each run's its own, a record taken only
// once its run has ended, and by one run at a time.
#include "files/recovery_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/state_folder.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

class RecoveryFilesTest : public testing::TempFolderTest {
protected:
    std::string folder() const { return m_temp.path(); }
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_temp.root())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A process number that no process has now: a child's, once it ended.
    static pid_t endedProcess() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        testing::waitForChild(child, "a child that ends at once");
        return child;
    }
};

TEST_F(RecoveryFilesTest, ARunKeepsItsRecordPrivatelyAndForgetsItWithItsLock) {
    RecoveryFiles run(folder());
    ASSERT_TRUE(run.keep("first").ok());
    ASSERT_TRUE(run.keep("second").ok());
    const std::string record = run.place(run.ownRecord());
    EXPECT_EQ(testing::fileBytes(record), "second");
    struct stat status {};
    ::stat(record.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{run.ownRecord() + ".lock", run.ownRecord() + ".recovery"}));
    run.forget();
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

// While a run lives no other takes its record; once it has gone, whatever
// way it went, the next run finds it, and only one run at a time holds it.
TEST_F(RecoveryFilesTest, ARecordIsLeftBehindOnlyOnceItsRunHasEnded) {
    std::string record;
    {
        RecoveryFiles running(folder());
        ASSERT_TRUE(running.keep("rows").ok());
        record = running.ownRecord();
        RecoveryFiles other(folder());
        EXPECT_EQ(other.leftBehind(), std::vector<std::string>{});
    }  // ends without forgetting, as a crashed run
    RecoveryFiles next(folder()), alongside(folder());
    EXPECT_EQ(next.leftBehind(), std::vector<std::string>{record});
    EXPECT_EQ(alongside.leftBehind(), std::vector<std::string>{});
    std::string content;
    ASSERT_TRUE(next.read(record, content, 100).ok());
    EXPECT_EQ(content, "rows");
    EXPECT_FALSE(next.read(record, content, 3).ok());  // larger than asked for
    next.release(record);
    EXPECT_EQ(alongside.leftBehind(), std::vector<std::string>{record});
    alongside.remove(record);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{});
}

// A killed process lets go of its lock too.
TEST_F(RecoveryFilesTest, TheRecordOfAKilledProcessIsLeftBehind) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        RecoveryFiles run(folder());
        const bool kept = run.keep("typed rows").ok();
        (void)!::write(ready[1], kept ? "k" : "f", 1);
        ::pause();
        ::_exit(0);
    }
    char kept = 0;
    ASSERT_EQ(::read(ready[0], &kept, 1), 1);
    ASSERT_EQ(kept, 'k');
    RecoveryFiles alive(folder());
    EXPECT_EQ(alive.leftBehind(), std::vector<std::string>{});
    ::kill(child, SIGKILL);
    testing::waitForChild(child, "the killed child");
    RecoveryFiles after(folder());
    const std::vector<std::string> left = after.leftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], "analysis-" + std::to_string(child) + left[0].substr(left[0].rfind('-')));
    std::string content;
    ASSERT_TRUE(after.read(left[0], content, 100).ok());
    EXPECT_EQ(content, "typed rows");
    ::close(ready[0]);
    ::close(ready[1]);
}

// A record without its lock file goes by its process number.
TEST_F(RecoveryFilesTest, ARecordWithoutItsLockFileIsLeftBehindOnceItsProcessHasGone) {
    const std::string living = "analysis-" + std::to_string(::getppid()) + "-aaaaaa";
    const std::string gone = "analysis-" + std::to_string(endedProcess()) + "-bbbbbb";
    std::ofstream(m_temp.file(living + ".recovery")) << "x";
    std::ofstream(m_temp.file(gone + ".recovery")) << "y";
    RecoveryFiles run(folder());
    EXPECT_EQ(run.leftBehind(), std::vector<std::string>{gone});
}

// A record that cannot be read goes aside, where no run looks again; lock
// files that crashes left alone are tidied away. Newest records first.
TEST_F(RecoveryFilesTest, RecordsSetAsideAreNotFoundAgainAndLoneLocksGo) {
    const std::string older = "analysis-" + std::to_string(endedProcess()) + "-older1";
    const std::string newer = "analysis-" + std::to_string(endedProcess()) + "-newer1";
    const std::string lone = "analysis-" + std::to_string(endedProcess()) + "-lone12";
    std::ofstream(m_temp.file(older + ".recovery")) << "old";
    std::ofstream(m_temp.file(newer + ".recovery")) << "new";
    std::ofstream(m_temp.file(lone + ".lock"));
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(m_temp.file(older + ".recovery"), past);
    RecoveryFiles run(folder());
    EXPECT_EQ(run.leftBehind(), (std::vector<std::string>{newer, older}));
    EXPECT_FALSE(fs::exists(m_temp.file(lone + ".lock")));
    EXPECT_EQ(run.setAside(older), m_temp.file(older + ".unreadable"));
    run.release(newer);
    EXPECT_EQ(testing::fileBytes(m_temp.file(older + ".unreadable")), "old");
    RecoveryFiles next(folder());
    EXPECT_EQ(next.leftBehind(), std::vector<std::string>{newer});
}

// Links and other users' files in the folder are no records.
TEST_F(RecoveryFilesTest, OnlyTheUsersOwnRegularFilesAreRecords) {
    const std::string link = "analysis-" + std::to_string(endedProcess()) + "-link12";
    std::ofstream(m_temp.file("target")) << "x";
    fs::create_symlink(m_temp.file("target"), m_temp.file(link + ".recovery"));
    RecoveryFiles run(folder());
    EXPECT_EQ(run.leftBehind(), std::vector<std::string>{});
}

}  // namespace
}  // namespace titrex
