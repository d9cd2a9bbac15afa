/*
 * Checks where the state folder lies, how it is made private, and how files in it are written and
 * read back. The path cases only compare strings; the other tests work on real folders and files
 * under a temporary root and read the permission bits back from the file system.
 */
#include "files/state_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link would show its own mode, not its target's. The mask keeps the set-id and
// sticky bits, so a stray one breaks a comparison with 0700. A failed lstat leaves the mode 0,
// which no test expects.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Without an absolute path in either variable there is no folder: a home of "lab" gives nullopt.
TEST(StateFolderPath, FollowsTheBaseDirectoryRules) {
    const struct {
        const char* xdgStateHome;
        const char* home;
        std::optional<std::string> folder;
    } cases[] = {
        {"/data/state", "/home/lab", "/data/state/titrex"},
        {"/data/state/", "/home/lab", "/data/state/titrex"},
        {"", "/home/lab", "/home/lab/.local/state/titrex"},
        {"state", "/home/lab", "/home/lab/.local/state/titrex"},  // a relative path counts as unset
        {"", "", std::nullopt},
        {"", "lab", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stateFolderPath(c.xdgStateHome, c.home), c.folder) << c.xdgStateHome << " " << c.home;
}

class StateFolder : public testing::TempFolderTest {};

TEST_F(StateFolder, MissingFoldersAreMadeForTheUserAlone) {
    const std::string folder = m_temp.file("home/.local/state/titrex");
    ASSERT_TRUE(prepareStateFolder(folder).ok());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(m_temp.file("home/.local/state")), 0700u);
    EXPECT_TRUE(prepareStateFolder(folder).ok());  // and again, as it is
}

TEST_F(StateFolder, OthersLoseTheirRightsToAFolderThatIsThere) {
    const std::string folder = m_temp.file("titrex");
    // The chmod below sets 0777 outright, as the umask may trim the mode given here.
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    ASSERT_TRUE(prepareStateFolder(folder).ok());
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(StateFolder, ALinkAFileOrAnotherUsersFolderIsRefused) {
    fs::create_directory(m_temp.file("elsewhere"));
    fs::create_directory_symlink(m_temp.file("elsewhere"), m_temp.file("link"));
    std::ofstream(m_temp.file("file")) << "x";
    EXPECT_FALSE(prepareStateFolder(m_temp.file("link")).ok());
    EXPECT_FALSE(prepareStateFolder(m_temp.file("file")).ok());
    EXPECT_FALSE(prepareStateFolder("relative/titrex").ok());
    fs::create_directory(m_temp.file("theirs"));
    // Giving a folder away takes privilege, so this case comes last: a skip loses none of the
    // checks above.
    if (::chown(m_temp.file("theirs").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder away";
    const FileResult theirs = prepareStateFolder(m_temp.file("theirs"));
    EXPECT_FALSE(theirs.ok());
    EXPECT_NE(theirs.reason.find("belongs to another user"), std::string::npos) << theirs.reason;
}

// Whatever the umask, and whatever the file was before.
TEST_F(StateFolder, StateFilesAreTheUsersAlone) {
    // With no umask to trim bits, 0600 has to come from writeStateFile itself. The mask is
    // process-wide, hence its restoration below.
    const mode_t mask = ::umask(0);
    const std::string file = m_temp.file("recent-files");
    EXPECT_TRUE(writeStateFile(file, "one").ok());
    EXPECT_EQ(modeOf(file), 0600u);
    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(writeStateFile(file, "two").ok());
    ::umask(mask);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(readStateFile(file, 100), std::optional<std::string>("two"));
    // "two" has three bytes, so a limit of 2 yields nothing, not "tw".
    EXPECT_EQ(readStateFile(file, 2), std::nullopt);
    EXPECT_EQ(readStateFile(m_temp.file("missing"), 100), std::nullopt);
}

}  // namespace
}  // namespace titrex
