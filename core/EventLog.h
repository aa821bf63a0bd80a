#pragma once
// Timestamped lifecycle events on standard error, for `vendrake --verbose`: one line per
// event, "vendrake: <CLOCK_MONOTONIC seconds> <event>", so a person chasing a slow site,
// or the benchmark, can read when each step happened.

#include <string_view>

namespace vendrake::eventlog {

void SetEnabled(bool enabled);
bool Enabled();

// Writes one line when enabled; does nothing otherwise.
void Write(std::string_view event);

} // namespace vendrake::eventlog
