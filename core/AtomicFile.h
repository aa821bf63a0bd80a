#pragma once
// Small files of the program's own, read bounded and replaced whole. A replacement goes
// to a temporary file in the same folder, synced, then renamed over the destination: at
// every moment the old file or the new one is there, complete. The rename replaces
// whatever name stands at the destination, a symbolic link included, and never writes
// through it.

#include <cstddef>
#include <string>
#include <string_view>

namespace vendrake::atomic_file {

struct ReadResult {
    enum class Status { Read, Missing, Failed } status = Status::Failed;
    std::string bytes;
    std::string error; // Status::Failed: what failed
};

// Reads the regular file at `path`, at most `limit` bytes; a longer file fails, as does
// anything but a regular file (a symbolic link is not followed).
ReadResult Read(const std::string& path, std::size_t limit);

// Replaces `path` with `bytes`, creating its folder (private to the user) when missing.
// On failure `error` says what failed and no temporary file is left.
bool Replace(const std::string& path, std::string_view bytes, std::string& error);

} // namespace vendrake::atomic_file
