// The commands as a process: what standard output's failures do to the
// exit status and to the saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    int status = 0;
    ::waitpid(pid, &status, 0);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.err = testing::fileBytes(errPath);
    return finished;
}

// The arguments as a command line would show them, for a failure message.
std::string commandLine(const std::vector<std::string>& args) {
    std::string line = "titrex";
    for (const std::string& arg : args) line += " " + arg;
    return line;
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
    const Finished run = runTitrex({"analyze", "--name", "n", "--save", folder.file("out"), folder.file("a.txt"),
                                    folder.file("b.txt")},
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

}  // namespace
}  // namespace titrex
