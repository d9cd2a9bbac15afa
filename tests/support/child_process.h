#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace titrex::testing {

// Far beyond what any child of a test needs, even under the sanitizers on a
// loaded machine; a child still running then is stuck.
constexpr std::chrono::seconds kChildLimit{60};

// Waits for the child `pid` to end and gives its wait status. One still
// running after `limit` is killed and the test fails, naming `what`: a test
// never waits for ever. -1 when it could not be waited for.
inline int waitForChild(pid_t pid, const std::string& what, std::chrono::milliseconds limit = kChildLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0) {
            ADD_FAILURE() << "cannot wait for " << what;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << what << " had not ended after " << limit.count() << " ms and was killed";
    return -1;
}

}  // namespace titrex::testing
