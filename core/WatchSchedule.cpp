#include "WatchSchedule.h"

#include <algorithm>

namespace vendrake {

std::chrono::minutes WatchInterval(std::optional<long> minutes)
{
    using namespace watch_interval;
    return std::chrono::minutes(std::clamp(minutes.value_or(kDefaultMinutes), kMinMinutes, kMaxMinutes));
}

void WatchSchedule::Add(const std::string& key, Clock::time_point now)
{
    m_next.try_emplace(key, now);
}

void WatchSchedule::Remove(const std::string& key)
{
    m_next.erase(key);
}

void WatchSchedule::PutOff(const std::string& key, Clock::time_point now)
{
    if (const auto it = m_next.find(key); it != m_next.end())
        it->second = now;
}

std::optional<std::string> WatchSchedule::NextDue(Clock::time_point now) const
{
    const auto earliest = std::min_element(m_next.begin(), m_next.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    if (earliest == m_next.end() || earliest->second > now)
        return std::nullopt;
    return earliest->first;
}

void WatchSchedule::Checked(const std::string& key, Clock::time_point now)
{
    if (const auto it = m_next.find(key); it != m_next.end())
        it->second = now + m_interval;
}

std::optional<WatchSchedule::Clock::time_point> WatchSchedule::NextTime() const
{
    const auto earliest = std::min_element(m_next.begin(), m_next.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    if (earliest == m_next.end())
        return std::nullopt;
    return earliest->second;
}

} // namespace vendrake
