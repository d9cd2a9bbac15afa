#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace titrex::testing {

// A FIFO at `path`, which nothing writes to; false when it cannot be made.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// Runs `read`, which opens the FIFO at `fifo` among other things; true when
// it returned without anyone writing to the FIFO. A read still waiting
// after 20 s is let go (a writer opens the FIFO and closes it again), so
// that the test fails instead of hanging.
template <typename Read>
bool returnsWithoutAWriter(const std::string& fifo, Read read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    done.wait();
    return false;
}

}  // namespace titrex::testing
