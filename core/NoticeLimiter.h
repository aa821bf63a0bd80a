#pragma once
// Lets notices that pages cause (a refused navigation, a refused download) through at a
// bounded rate, so a page cannot flood the status bar or the log. Held-back notices are
// only counted, never queued: a flood costs no memory.

#include <chrono>

namespace vendrake {

class NoticeLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // Up to `burst` notices at once, then one per `interval`.
    NoticeLimiter(int burst, Clock::duration interval);

    // Whether a notice may go out at `now`. When it may, `held` is set to the number of
    // notices held back since the last one that went out.
    bool Allow(Clock::time_point now, long& held);

private:
    int m_burst;
    Clock::duration m_interval;
    double m_tokens;
    Clock::time_point m_last{};
    long m_held = 0;
};

} // namespace vendrake
