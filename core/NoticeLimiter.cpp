#include "NoticeLimiter.h"

#include <algorithm>

namespace vendrake {

NoticeLimiter::NoticeLimiter(int burst, Clock::duration interval)
    : m_burst(burst)
    , m_interval(interval)
    , m_tokens(burst)
{
}

bool NoticeLimiter::Allow(Clock::time_point now, long& held)
{
    if (m_last != Clock::time_point{} && now > m_last)
        m_tokens = std::min<double>(m_burst, m_tokens + double((now - m_last).count()) / double(m_interval.count()));
    m_last = now;
    if (m_tokens < 1) {
        ++m_held;
        return false;
    }
    m_tokens -= 1;
    held = m_held;
    m_held = 0;
    return true;
}

} // namespace vendrake
