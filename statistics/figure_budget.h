#pragma once

#include <stop_token>
#include <utility>

namespace titrex {

// What one computation of figures may spend, counted as it goes: work, in
// units of about a nanosecond of one core of the machines the limits were
// set on (each step is weighted by what it costs there), and bytes of memory
// kept; and a stop that another thread may ask for. A count and never a
// clock, so that the same rows always give the same figures. Once the work
// or the memory is spent, or a stop was asked for, it stays exhausted: the
// computation ends and gives no figure.
//
// One budget serves one computation on one thread; only the stop is shared.
class FigureBudget {
public:
    explicit FigureBudget(double work, double bytes = kUnlimited, std::stop_token stop = {})
        : m_work(work), m_bytes(bytes), m_stop(std::move(stop)) {}

    static constexpr double kUnlimited = 1e300;

    // False once exhausted; the stop is looked at every few thousand units.
    bool spend(double work) {
        m_spent += work;
        if (m_spent > m_work) m_exhausted = true;
        if (m_spent >= m_nextStopCheck) {
            m_nextStopCheck = m_spent + kStopCheckEvery;
            if (m_stop.stop_requested()) m_exhausted = m_stopped = true;
        }
        return !m_exhausted;
    }

    // Memory the computation keeps from now on, and gives back.
    bool keep(double bytes) {
        m_kept += bytes;
        if (m_kept > m_bytes) m_exhausted = true;
        return !m_exhausted;
    }
    void release(double bytes) { m_kept -= bytes; }

    bool exhausted() const { return m_exhausted; }
    // Whether it was the stop that ended it.
    bool stopped() const { return m_stopped || m_stop.stop_requested(); }
    double spent() const { return m_spent; }
    double left() const { return m_work > m_spent ? m_work - m_spent : 0; }
    const std::stop_token& stopToken() const { return m_stop; }

private:
    static constexpr double kStopCheckEvery = 1e5;  // about a tenth of a millisecond

    double m_work, m_bytes;
    std::stop_token m_stop;
    double m_spent = 0, m_kept = 0;
    double m_nextStopCheck = 0;
    bool m_exhausted = false, m_stopped = false;
};

}  // namespace titrex
