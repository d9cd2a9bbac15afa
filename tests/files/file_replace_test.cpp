// Where a save may go and what it leaves: writeFileAtomically over links,
// special files, shared files, and a save killed half-way.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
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
#include <fstream>
#include <functional>
#include <vector>

#include "files/text_file.h"
#include "files_double/failing_system_calls.h"
#include "support/child_process.h"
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
         [](const std::string& p) {
             return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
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

// As the kernel does, a save follows a chain of up to 40 links; one more is
// a loop, and nothing is written anywhere.
TEST_F(SaveTarget, FortyLinksAreFollowedAndFortyOneAreNot) {
    for (const int links : {40, 41}) {
        const fs::path folder = m_temp.root() / std::to_string(links);
        fs::create_directory(folder);
        const std::string target = (folder / "target.txa").string();
        std::ofstream(target, std::ios::binary) << "old";
        for (int i = links; i >= 1; --i)
            fs::create_symlink(i == links ? "target.txa" : "link" + std::to_string(i + 1),
                               folder / ("link" + std::to_string(i)));
        const FileResult saved = writeFileAtomically((folder / "link1").string(), "new");
        if (links == 40) {
            EXPECT_TRUE(saved.ok()) << saved.reason;
            EXPECT_EQ(fileBytes(target), "new");
        } else {
            EXPECT_EQ(saved.errorNumber, 75) << saved.reason;
            EXPECT_EQ(fileBytes(target), "old");
        }
        EXPECT_EQ(namesIn(folder).size(), static_cast<std::size_t>(links) + 1) << links << " links";
        EXPECT_TRUE(fs::is_symlink(folder / "link1"));
    }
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

// Every permission bit stays, the set-user-ID, set-group-ID and sticky bits
// too, which a change of owner clears: they are set after it.
TEST_F(SaveTarget, AReplacedFileKeepsItsPermissionsOwnerAndGroup) {
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0640, 02664, 04755, 01644}) {
        const std::string path = m_temp.file("a.txa");
        ASSERT_TRUE(writeFileAtomically(path, "old").ok());
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);  // which the change of owner cleared
        }
        ASSERT_EQ(statusOf(path).st_mode & 07777, mode);
        const ino_t inode = statusOf(path).st_ino;

        ASSERT_TRUE(writeFileAtomically(path, "new").ok());
        const struct stat status = statusOf(path);
        EXPECT_NE(status.st_ino, inode);  // replaced, not written over
        EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
        if (root) {
            EXPECT_EQ(status.st_uid, 12345u);
            EXPECT_EQ(status.st_gid, 23456u);
        }
        EXPECT_EQ(fileBytes(path), "new");
        fs::remove(path);
    }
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
    const int status = testing::waitForChild(child, "the save under a file size limit");
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "the save was not killed";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(namesIn(m_temp.root()), std::vector<std::string>{"a.txa"});
}

// The error number of a save of `path` run as the user `uid` (the test's own
// user when it is the current one), in a child process.
int saveAs(uid_t uid, const std::string& path) {
    if (uid == ::geteuid()) return writeFileAtomically(path, "report").errorNumber;
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t gid = static_cast<gid_t>(uid);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(100);
        ::_exit(writeFileAtomically(path, "report").errorNumber);
    }
    const int status = testing::waitForChild(child, "the save as user " + std::to_string(uid));
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a folder that is sticky and that everyone may write to, as /tmp, a
// save follows a link only where the kernel's rule for such folders would:
// the link is the saving user's own or the folder owner's. Otherwise
// another user's link could aim the save at any file the saver may write.
TEST_F(SaveTarget, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make links and folders that other users own; run as root, the test also "
                        "saves as an unprivileged user";
    constexpr uid_t kRoot = 0, kOther = 12345, kUnprivileged = 54321;
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner, linkOwner, saver;
        bool followed;
    } cases[] = {
        {"root saves through another user's link in /tmp", 01777, kRoot, kOther, kRoot, false},
        {"a user saves through another user's link in /tmp", 01777, kRoot, kOther, kUnprivileged, false},
        {"root saves through its own link", 01777, kRoot, kRoot, kRoot, true},
        {"a user saves through the folder owner's link", 01777, kRoot, kRoot, kUnprivileged, true},
        {"a user saves through a link of its own", 01777, kRoot, kUnprivileged, kUnprivileged, true},
        {"root saves through the link of the folder's owner", 01777, kOther, kOther, kRoot, true},
        {"a folder that is not sticky", 0777, kRoot, kOther, kRoot, true},
        {"a sticky folder that not everyone may write to", 01755, kRoot, kOther, kRoot, true},
    };
    // in a folder where every saver could replace it, so a followed link saves
    fs::create_directory(m_temp.file("data"));
    ASSERT_EQ(::chmod(m_temp.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(m_temp.file("data").c_str(), 0777), 0);
    const std::string file = m_temp.file("data/protected.txa");
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary) << "the protected file";
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        const std::string folder = m_temp.file("shared"), link = folder + "/x.txa";
        fs::create_directory(folder);
        fs::create_symlink(file, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        EXPECT_EQ(saveAs(c.saver, link), c.followed ? 0 : 75) << c.what;
        EXPECT_EQ(fileBytes(file), c.followed ? "report" : "the protected file") << c.what;
        EXPECT_TRUE(fs::is_symlink(link)) << c.what;
        fs::remove_all(folder);
    }
    const std::string folder = m_temp.file("shared"), link = folder + "/x.txa";
    fs::create_directory(folder);
    fs::create_symlink(file, link);
    ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    EXPECT_EQ(writeFileAtomically(link, "report").reason,
              "The link " + link +
                  " belongs to another user in a folder that everyone may write to, and is not followed");
}

// A process id that no process has: a child's, once it has ended.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    testing::waitForChild(child, "a child that ends at once");
    return child;
}

// While a save runs, its temporary file is named for the process and
// locked; seen here as the save renames it over the target.
TEST_F(SaveTarget, ATemporaryFileIsNamedForItsProcessAndLockedWhileItLives) {
    class Watching : public FailingSystemCalls {
    public:
        int renameat(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override {
            name = from;
            const int fd = ::openat(fromFolder, from, O_RDONLY | O_CLOEXEC);
            locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (fd >= 0) ::close(fd);
            return SystemCalls::renameat(fromFolder, from, toFolder, to, flags);
        }
        std::string name;
        bool locked = false;
    };
    const std::string path = m_temp.file("a.txa");
    for (const TemporaryFile temporary : {TemporaryFile::UnnamedWhereSupported, TemporaryFile::Named}) {
        Watching calls;
        ASSERT_TRUE(writeFileAtomically(path, "new", temporary).ok());
        const std::string prefix = ".titrex-save-" + std::to_string(::getpid()) + "-";
        EXPECT_TRUE(calls.name.starts_with(prefix) && calls.name.size() == prefix.size() + 6) << calls.name;
        EXPECT_TRUE(calls.locked) << calls.name;
    }
}

// What a killed save left behind goes with the next save into the folder;
// nothing else does, whatever its name.
TEST_F(SaveTarget, AbandonedTemporaryFilesOfThisProgramGoWithTheNextSaveThere) {
    const std::string gone = std::to_string(goneProcess());
    const std::string alive = std::to_string(::getppid());
    auto make = [&](const std::string& name) { std::ofstream(m_temp.file(name), std::ios::binary) << "left"; };
    make(".titrex-save-" + gone + "-a1B2c3");  // abandoned: removed
    std::vector<std::string> kept = {"a.txa", "notes.txa"};
    for (const std::string& name : {
             std::string(".titrex-a1B2c3"),        // not of this form
             ".titrex-save-" + gone + "-a1B2c",    // too short
             ".titrex-save-" + gone + "-a1B2c3d",  // too long
             ".titrex-save-" + gone + "-a1B2c.",   // not letters and digits
             ".titrex-save-x" + gone + "-a1B2c3",  // no process id
             ".titrex-save-" + alive + "-a1B2c3",  // its process lives
         }) {
        make(name);
        kept.push_back(name);
    }
    const std::string locked = ".titrex-save-" + gone + "-LOCKED";  // someone holds its lock
    make(locked);
    kept.push_back(locked);
    const int lock = ::open(m_temp.file(locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string linked = ".titrex-save-" + gone + "-LINKED";  // another name shares it
    make(linked);
    fs::create_hard_link(m_temp.file(linked), m_temp.file("linked-too"));
    kept.insert(kept.end(), {linked, "linked-too"});
    const std::string link = ".titrex-save-" + gone + "-SYMLNK";  // not a regular file
    fs::create_symlink("notes.txa", m_temp.file(link));
    const std::string folder = ".titrex-save-" + gone + "-FOLDER";
    fs::create_directory(m_temp.file(folder));
    kept.insert(kept.end(), {link, folder});
    make("notes.txa");
    if (::geteuid() == 0) {
        const std::string others = ".titrex-save-" + gone + "-OTHERS";  // another user's
        make(others);
        ASSERT_EQ(::chown(m_temp.file(others).c_str(), 12345, 12345), 0);
        kept.push_back(others);
    }

    ASSERT_TRUE(writeFileAtomically(m_temp.file("a.txa"), "new").ok());
    ::close(lock);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(m_temp.root()), kept);
    EXPECT_EQ(fileBytes(m_temp.file("notes.txa")), "left");
}

}  // namespace
}  // namespace titrex
