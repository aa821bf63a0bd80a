#pragma once
// Regular files read without waiting and replaced whole: whatever stands in a file's place
// (a FIFO, a device, a folder) is neither read nor replaced, and at every moment of a
// replacement the old file or the new one is there, complete, even if the program or the
// machine stops half-way.

#include <cstddef>
#include <string>
#include <string_view>

namespace vendrake::regular_file {

struct ReadResult {
    enum class Status { Read, Missing, Failed } status = Status::Failed;
    std::string bytes;      // at most the limit asked for
    bool truncated = false; // the file is longer than the limit
    std::string error;      // what failed, when it did
};

// Reads at most `limit` bytes of the regular file at `path` (or the one a symbolic link
// there names). Anything else is refused without being opened for reading, so a FIFO
// cannot hold the caller up.
ReadResult Read(const std::string& path, size_t limit);

// Writes `bytes` to a temporary file in the folder of `path`, syncs it to disk, renames it
// over `path` and syncs the folder, so the rename itself survives a power cut. A symbolic
// link at `path` is replaced itself, never the file it names (a link to ~/.bashrc would
// have lost that file), and `replacedLink` then says so in one line. Anything else but a
// regular file at `path` is left alone. On failure `error` says what failed, and no
// temporary file is left behind.
bool Replace(const std::string& path, std::string_view bytes, std::string& error, std::string& replacedLink);

} // namespace vendrake::regular_file
