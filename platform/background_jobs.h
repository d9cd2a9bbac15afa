#pragma once

#include <functional>
#include <stop_token>

namespace titrex {

// Work that runs off the user-interface thread, so that a window keeps
// answering while a figure is made; what the work found is handed back on
// the user-interface thread. The desktop program runs each job on a thread
// of its own, the tests when they choose.
class BackgroundJobs {
public:
    virtual ~BackgroundJobs() = default;

    // Runs `work` off the user-interface thread, then `finished` on it.
    // `stop` is handed to the work, which ends early once it is asked; the
    // work's owner drops a result it no longer wants. Once the jobs object
    // is gone no `finished` runs.
    virtual void start(std::function<void(std::stop_token)> work, std::function<void()> finished,
                       std::stop_token stop) = 0;
};

}  // namespace titrex
