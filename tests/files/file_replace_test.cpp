// Where a save may go and what it leaves: writeFileAtomically over links,
// special files, shared files, and a save killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "files/text_file.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

class SaveTarget : public testing::TempFolderTest {
protected:
    // The names in a folder, to see that a save left no temporary file.
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static struct stat statusOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status;
    }
};

// The special files a save must never replace, each made by a function.
struct SpecialFile {
    const char* kind;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    mode_t type;
};

TEST_F(SaveTarget, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    const SpecialFile cases[] = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO},
        {"a socket",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (p.size() >= sizeof address.sun_path) return false;
             std::strcpy(address.sun_path, p.c_str());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         S_IFSOCK},
        // what /dev/null is; only root may make one
        {"a character device",
         [](const std::string& p) { return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         S_IFCHR},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, S_IFDIR},
    };
    for (const SpecialFile& special : cases) {
        const std::string path = m_temp.file("target");
        if (!special.make(path)) {
            ADD_FAILURE() << "cannot make " << special.kind;  // unexpected except for a device as non-root
            continue;
        }
        for (const std::string& given : {path, special.type == S_IFDIR ? path + "/" : path}) {
            const FileResult result = writeFileAtomically(given, "report");
            EXPECT_EQ(result.errorNumber, 75) << special.kind;
            EXPECT_NE(result.reason.find(special.kind), std::string::npos) << result.reason;
            EXPECT_EQ(statusOf(path).st_mode & S_IFMT, special.type) << special.kind;
            EXPECT_EQ(namesIn(m_temp.root()), std::vector<std::string>{"target"}) << special.kind;
        }
        fs::remove(path);
    }
}

TEST_F(SaveTarget, ASymbolicLinkIsWrittenThroughAndStays) {
    fs::create_directory(m_temp.root() / "data");
    fs::create_directory(m_temp.root() / "links");
    const std::string real = m_temp.file("data/real.txa");
    ASSERT_TRUE(writeFileAtomically(real, "old").ok());
    const std::string link = m_temp.file("links/link.txa");
    fs::create_symlink("../data/real.txa", link);  // relative to the link's folder

    ASSERT_TRUE(writeFileAtomically(link, "new").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../data/real.txa");
    EXPECT_EQ(fileBytes(real), "new");
    EXPECT_EQ(namesIn(m_temp.root() / "data"), std::vector<std::string>{"real.txa"});
    EXPECT_EQ(namesIn(m_temp.root() / "links"), std::vector<std::string>{"link.txa"});
}

TEST_F(SaveTarget, ALinkToNoFileYetCreatesThatFile) {
    const std::string link = m_temp.file("link.txa");
    fs::create_symlink("made.txa", link);
    ASSERT_TRUE(writeFileAtomically(link, "new").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(m_temp.file("made.txa")), "new");
}

TEST_F(SaveTarget, ALoopOfLinksFails) {
    fs::create_symlink("b", m_temp.file("a"));
    fs::create_symlink("a", m_temp.file("b"));
    EXPECT_EQ(writeFileAtomically(m_temp.file("a"), "new").errorNumber, 75);
    EXPECT_EQ(namesIn(m_temp.root()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SaveTarget, AFileWithOtherHardLinksIsWrittenInPlace) {
    const std::string first = m_temp.file("first.txa"), second = m_temp.file("second.txa");
    ASSERT_TRUE(writeFileAtomically(first, "a much longer old content").ok());
    fs::create_hard_link(first, second);
    const ino_t inode = statusOf(first).st_ino;

    ASSERT_TRUE(writeFileAtomically(first, "new").ok());
    EXPECT_EQ(fileBytes(second), "new");  // truncated to the new length
    EXPECT_EQ(statusOf(first).st_ino, inode);
    EXPECT_EQ(statusOf(second).st_nlink, 2u);
    EXPECT_EQ(namesIn(m_temp.root()), (std::vector<std::string>{"first.txa", "second.txa"}));
}

TEST_F(SaveTarget, AReplacedFileKeepsItsPermissionsOwnerAndGroup) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
    }
    const ino_t inode = statusOf(path).st_ino;

    ASSERT_TRUE(writeFileAtomically(path, "new").ok());
    const struct stat status = statusOf(path);
    EXPECT_NE(status.st_ino, inode);  // replaced, not written over
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(status.st_uid, 12345u);
        EXPECT_EQ(status.st_gid, 23456u);
    }
    EXPECT_EQ(fileBytes(path), "new");
}

TEST_F(SaveTarget, ANewFileFollowsTheUmask) {
    const mode_t mask = ::umask(027);
    const bool written = writeFileAtomically(m_temp.file("a.txa"), "new").ok();
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(statusOf(m_temp.file("a.txa")).st_mode & 07777, 0640u);
}

TEST_F(SaveTarget, ANamedTemporaryFileIsGoneAfterTheSave) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    ASSERT_TRUE(writeFileAtomically(path, "new", TemporaryFile::Named).ok());
    EXPECT_EQ(fileBytes(path), "new");
    EXPECT_EQ(namesIn(m_temp.root()), std::vector<std::string>{"a.txa"});
}

// A process killed while it writes the temporary file (here by the file
// size limit's signal, which strikes in the middle of the write) leaves the
// old file and nothing else.
TEST_F(SaveTarget, ASaveKilledHalfWayLeavesNothingBehind) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0}, smallFiles{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &smallFiles);
        ::signal(SIGXFSZ, SIG_DFL);
        writeFileAtomically(path, std::string(1 << 20, 'x'));
        ::_exit(0);  // not reached: the write passes the limit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(namesIn(m_temp.root()), std::vector<std::string>{"a.txa"});
}

}  // namespace
}  // namespace titrex
