#pragma once
// Which pages hang the web process that they share.
//
// A script that loops blocks every view of the process at once: no view's script answers
// a probe, and the engine's responsiveness is the process's, the same for every view.
// What sets the page that hangs apart is its load: a page that loops in its load handler,
// or while it is still loading, never finishes, while pages that loaded before the hang
// have. The views with an unfinished load are the ones; with none unfinished, the one
// whose load moved last is the likely one.

#include <chrono>
#include <cstddef>
#include <vector>

namespace vendrake {

struct LoadMark {
    bool unfinished;                                 // a load started and not finished
    std::chrono::steady_clock::time_point lastEvent; // when its load last moved
};

// The positions in `views` of the pages that hang, in their order; empty only when
// `views` is.
std::vector<std::size_t> PagesThatHang(const std::vector<LoadMark>& views);

} // namespace vendrake
