#pragma once

#include <atomic>
#include <memory>

namespace titrex {

// A computation on another thread asked to end early: the part of
// std::stop_source and std::stop_token that the figures use, in every
// standard library the program is built with (the browser build's has no
// <stop_token>). A token of no source is never asked.
class StopToken {
public:
    StopToken() = default;
    bool stop_requested() const noexcept { return m_asked && m_asked->load(std::memory_order_relaxed); }

private:
    friend class StopSource;
    explicit StopToken(std::shared_ptr<const std::atomic<bool>> asked) : m_asked(std::move(asked)) {}
    std::shared_ptr<const std::atomic<bool>> m_asked;
};

class StopSource {
public:
    StopToken get_token() const { return StopToken(m_asked); }
    void request_stop() noexcept { m_asked->store(true, std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> m_asked = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace titrex
