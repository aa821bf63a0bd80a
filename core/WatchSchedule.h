#pragma once
// When each watched search is checked: once as the program starts, then once an
// interval. Time is the monotonic clock's, handed in, so a clock change moves nothing;
// a search is checked at most once an interval, so after a long sleep the missed
// checks are not made up, and each search is checked once.

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace vendrake {

namespace watch_interval {
inline constexpr long kDefaultMinutes = 30;
inline constexpr long kMinMinutes = 5;
inline constexpr long kMaxMinutes = 7 * 24 * 60;
} // namespace watch_interval

// The interval for a setting of `minutes` (none: unset): never under kMinMinutes.
std::chrono::minutes WatchInterval(std::optional<long> minutes);

class WatchSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit WatchSchedule(Clock::duration interval)
        : m_interval(interval)
    {
    }

    void SetInterval(Clock::duration interval) { m_interval = interval; }
    Clock::duration Interval() const { return m_interval; }

    // A search is due at once when added.
    void Add(const std::string& key, Clock::time_point now);
    void Remove(const std::string& key);
    // A check given up before it was made (a person's search came first) is due again.
    void PutOff(const std::string& key, Clock::time_point now);
    bool Contains(const std::string& key) const { return m_next.contains(key); }

    // The search due longest ago at `now`, if any.
    std::optional<std::string> NextDue(Clock::time_point now) const;
    // The search's check started at `now` (or was given up): its next one is an interval
    // away, whatever happened to this one.
    void Checked(const std::string& key, Clock::time_point now);
    // When the next search falls due; none with nothing to check.
    std::optional<Clock::time_point> NextTime() const;

private:
    Clock::duration m_interval;
    std::map<std::string, Clock::time_point> m_next;
};

} // namespace vendrake
