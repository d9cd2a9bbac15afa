#pragma once

#include <deque>
#include <functional>
#include <stop_token>

#include "platform/background_jobs.h"

namespace titrex {

// The background jobs of the tests: each waits until the test runs it,
// its work and then its end on the test's own thread, so that a test sees
// the window before a figure comes and after.
class ScriptedBackgroundJobs : public BackgroundJobs {
public:
    struct Job {
        std::function<void(std::stop_token)> work;
        std::function<void()> finished;
        std::stop_token stop;
    };
    std::deque<Job> waiting;

    void start(std::function<void(std::stop_token)> work, std::function<void()> finished,
               std::stop_token stop) override {
        waiting.push_back({std::move(work), std::move(finished), std::move(stop)});
    }

    // Runs the oldest job: false where none waits.
    bool runNext() {
        if (waiting.empty()) return false;
        Job job = std::move(waiting.front());
        waiting.pop_front();
        job.work(job.stop);
        job.finished();
        return true;
    }
    // Runs every job, those the others start too; at most `most`, so that a
    // fault that starts jobs for ever ends the test.
    int runAll(int most = 100) {
        int ran = 0;
        while (ran < most && runNext()) ++ran;
        return ran;
    }
};

}  // namespace titrex
