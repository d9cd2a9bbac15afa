// The commands as a process: what standard output's failures do to the
// exit status and to the saves.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

extern char** environ;

namespace titrex {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;  // the exit status; -1 when the process ended by a signal
    std::string err;
};

// The arguments as a command line would show them, for a failure message.
std::string commandLine(const std::vector<std::string>& args) {
    std::string line = "titrex";
    for (const std::string& arg : args) line += " " + arg;
    return line;
}

// Runs titrex with its standard output on `outFd`.
Finished runTitrex(const std::vector<std::string>& args, int outFd, const testing::TempFolder& folder) {
    const std::string errPath = folder.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{TITREX_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TITREX_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Finished finished;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << TITREX_BINARY;
        return finished;
    }
    const int status = testing::waitForChild(pid, commandLine(args));
    finished.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.err = testing::fileBytes(errPath);
    return finished;
}

// Reports long enough that printing the first one already writes.
void writeLargeDataFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 3000; ++i) out << 100 * (1 + i % 4) << '\t' << 3 + i % 4 << "\t24\n";
}

TEST(CommandProcess, AClosedPipeLosesNoSave) {
    const testing::TempFolder folder;
    writeLargeDataFile(folder.file("a.txt"));
    writeLargeDataFile(folder.file("b.txt"));
    fs::create_directory(folder.root() / "out");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);  // as `| head -c 10` does once it has its bytes
    const Finished run =
        runTitrex({"analyze", "--name", "n", "--save", folder.file("out"), folder.file("a.txt"), folder.file("b.txt")},
                  pipeEnds[1], folder);
    ::close(pipeEnds[1]);
    EXPECT_EQ(run.status, 1) << "killed by a signal, or no failure reported: " << run.err;
    EXPECT_NE(run.err.find("titrex analyze: cannot write the output: Broken pipe"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(folder.file("out/a.txa")));
    EXPECT_TRUE(fs::exists(folder.file("out/b.txa")));
}

TEST(CommandProcess, AFullDiskIsAnError) {
    const testing::TempFolder folder;
    writeLargeDataFile(folder.file("a.txt"));
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::vector<std::vector<std::string>> runs = {
        {"analyze", "--name", "n", folder.file("a.txt")},
        {"analyze", "--json", "--name", "n", folder.file("a.txt")},
        {"compare", folder.path()},
        {"--help"},
    };
    for (const auto& args : runs) {
        const Finished run = runTitrex(args, full, folder);
        EXPECT_EQ(run.status, 1) << commandLine(args);
        EXPECT_NE(run.err.find("cannot write the output: No space left on device"), std::string::npos)
            << commandLine(args) << ": " << run.err;
    }
    ::close(full);
}

struct Printed {
    Finished finished;
    std::string out;
};

Printed runTitrexPrinting(const std::vector<std::string>& args, const testing::TempFolder& folder) {
    const std::string outPath = folder.file("stdout.txt");
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Printed printed;
    if (out < 0) {
        ADD_FAILURE() << "cannot create " << outPath;
        return printed;
    }
    printed.finished = runTitrex(args, out, folder);
    ::close(out);
    printed.out = testing::fileBytes(outPath);
    return printed;
}

// The version is the build's own, the one the About window shows.
TEST(ProgramProcess, VersionPrintsTheBuildsVersion) {
    const testing::TempFolder folder;
    const Printed run = runTitrexPrinting({"--version"}, folder);
    EXPECT_EQ(run.finished.status, 0);
    EXPECT_EQ(run.out, std::string("titrex ") + TITREX_VERSION + "\n");
    EXPECT_EQ(run.finished.err, "");
}

TEST(ProgramProcess, HelpNamesTheDesktopUseTheCommandsAndTheVersion) {
    const testing::TempFolder folder;
    const Printed run = runTitrexPrinting({"--help"}, folder);
    EXPECT_EQ(run.finished.status, 0);
    for (const char* part : {"titrex [--] [FILE]", "titrex analyze", "titrex compare", "--version", "File > Open"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

// A child that never ends fails its test within the limit, naming what it
// waited for, and is ended: the desktop program started by mistake, say.
TEST(ProgramProcess, AChildThatNeverEndsFailsTheTestInsteadOfHangingIt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_NONFATAL_FAILURE(testing::waitForChild(child, "the sleeping child", std::chrono::milliseconds(200)),
                            "the sleeping child had not ended after 200 ms and was killed");
    EXPECT_EQ(::kill(child, 0), -1) << "still there";
}

// Usage errors never start the desktop program: they end at once, with
// the usage on standard error.
TEST(ProgramProcess, AUsageErrorEndsWithStatusTwo) {
    const testing::TempFolder folder;
    const std::vector<std::vector<std::string>> runs = {{"--bogus"}, {"a.txa", "b.txa"}, {"-"}, {"--", "a", "b"}};
    for (const auto& args : runs) {
        const Printed run = runTitrexPrinting(args, folder);
        EXPECT_EQ(run.finished.status, 2) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_NE(run.finished.err.find("Usage: titrex [--] [FILE]"), std::string::npos) << run.finished.err;
    }
}

// Runs titrex with its standard output on a terminal (a pseudo-terminal in
// raw mode, which passes the bytes as they are) and gives what it printed.
Printed runTitrexOnATerminal(const std::vector<std::string>& args, const testing::TempFolder& folder) {
    Printed printed;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return printed;
    }
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    ::tcgetattr(terminal, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(terminal, TCSANOW, &mode);
    printed.finished = runTitrex(args, terminal, folder);
    ::close(terminal);
    std::array<char, 4096> buffer;
    for (ssize_t got; (got = ::read(master, buffer.data(), buffer.size())) > 0;)
        printed.out.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(master);
    return printed;
}

// A name, a comment or a file name that holds a terminal's escape
// sequences reaches a terminal escaped, and a file or a pipe as it stands:
// the report is a file format.
TEST(CommandProcess, ControlCharactersReachATerminalEscapedAndAFileAsTheyAre) {
    if (const int probe = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC); probe < 0)
        GTEST_SKIP() << "no pseudo-terminal here (/dev/ptmx) to stand for a terminal";
    else
        ::close(probe);
    const testing::TempFolder folder;
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
    std::ofstream(folder.file("data.txt"), std::ios::binary) << "1000\t20\t24\t" << hostile << "\n500\t14\t24\n";
    fs::create_directory(folder.root() / "saved");
    const std::string saved = folder.file("saved/" + hostile + ".txa");
    fs::copy_file(folder.file("data.txt"), folder.file(hostile + ".txt"));
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(
        runTitrex({"analyze", "--save", folder.file("saved"), folder.file(hostile + ".txt")}, nowhere, folder).status,
        0);
    ::close(nowhere);
    ASSERT_TRUE(fs::exists(saved));
    // Rows name their files in lower case; JSON writes control characters as its own escapes.
    const struct {
        std::vector<std::string> args;
        std::string onTerminal, toFile;
    } runs[] = {
        {{"analyze", "--name", hostile, folder.file("data.txt")}, "\\x1b[2J", "\x1b[2J"},
        {{"analyze", "--json", "--name", hostile, folder.file("data.txt")}, "\\u001b[2J", "\\u001b[2J"},
        {{"compare", folder.file("saved")}, "\\x07\\x1b[2j.txa", "\x07\x1b[2j.txa"},
        {{"compare", "--table", folder.file("saved")},
         "\\x1b]0;owned\\x07\\x1b[2j.txa\t",
         "\x1b]0;owned\x07\x1b[2j.txa\t"},
        {{"compare", "--json", folder.file("saved")}, "\\u001b[2j.txa", "\\u001b[2j.txa"},
    };
    for (const auto& run : runs) {
        const std::string command = commandLine(run.args);
        const Printed shown = runTitrexOnATerminal(run.args, folder);
        EXPECT_EQ(shown.finished.status, 0) << command << ": " << shown.finished.err;
        EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << command;
        EXPECT_EQ(shown.out.find('\x07'), std::string::npos) << command;
        EXPECT_NE(shown.out.find(run.onTerminal), std::string::npos) << command << ": " << shown.out;

        const Printed written = runTitrexPrinting(run.args, folder);
        EXPECT_EQ(written.finished.status, 0) << command;
        EXPECT_NE(written.out.find(run.toFile), std::string::npos) << command;
        // The same lines and TABs either way.
        EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'),
                  std::count(written.out.begin(), written.out.end(), '\n'))
            << command;
        EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\t'),
                  std::count(written.out.begin(), written.out.end(), '\t'))
            << command;
    }
}

}  // namespace
}  // namespace titrex
