#include "EventLog.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace vendrake::eventlog {
namespace {
bool g_enabled = false;
}

void SetEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool Enabled()
{
    return g_enabled;
}

void Write(std::string_view event)
{
    if (!g_enabled)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // One write per line, so lines from several events never interleave.
    const std::string line = "vendrake: " + std::to_string(now.tv_sec) + "." +
        std::to_string(1000000000L + now.tv_nsec).substr(1, 6) + " " + std::string(event) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace vendrake::eventlog
