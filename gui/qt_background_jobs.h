#pragma once

#include <QObject>
#include <atomic>
#include <list>
#include <memory>
#include <thread>

#include "platform/background_jobs.h"

namespace titrex {

// Background jobs on Qt: each on a thread of its own, its end posted to the
// user-interface thread's event loop. Going away, the object asks every
// running job to stop and waits for it; ends still posted are dropped with
// it.
class QtBackgroundJobs : public BackgroundJobs {
public:
    QtBackgroundJobs();
    ~QtBackgroundJobs() override;

    void start(std::function<void(std::stop_token)> work, std::function<void()> finished,
               std::stop_token stop) override;

    // Jobs started and not yet ended, for tests that wait for them.
    int running() const;

private:
    struct Job {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::unique_ptr<QObject> m_receiver;  // lives on the user-interface thread
    std::list<Job> m_jobs;
    std::shared_ptr<std::atomic<int>> m_unfinished = std::make_shared<std::atomic<int>>(0);
};

}  // namespace titrex
