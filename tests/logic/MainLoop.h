#pragma once
// Runs GLib's main loop for the logic tests, which have no window and no toolkit.

#include <glib.h>

#include <chrono>
#include <functional>

namespace logictest {

// Runs the main loop until `done` holds or `limit` has passed; whether it holds.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    return done();
}

// Runs what is due now, without waiting for timers.
inline void RunPending()
{
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) { }
}

} // namespace logictest
