#pragma once
// Holds the web process that the views share to its memory bounds from outside. The
// engine checks its limit itself, but on the web process's main thread, which a page
// poured in faster than it is parsed keeps busy: a 500 MB decompression bomb took the
// process past a 3 GB limit to 5.8 GB before the engine's check ran. Here a timer of
// the program reads what the process holds of its own (RssAnon: not the libraries it
// shares) from /proc once a second, and reports a process over a bound once.
//
// Two bounds, measured with a 500 MB decompression bomb and a 100 MB page sent without
// a length, under Xvfb on two cores: what the process holds, and how fast it grows. The
// bomb settled at 3.0 to 3.1 GB, on some runs just under the 3 GB limit, and then held
// every tab for minutes; both pages grew the process by 100 to 170 MB a second, for
// 10 s and more. Nine heavy pages, searched on all sixteen sites in turn, took it to
// 276 MB. So a process that grows by more than kGrowthLimit within kGrowthWindow is
// ended too, both pages about 10 s after they began. RssShmem stayed at 0, and the
// network process under 400 MB, so neither is counted.

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CWebProcessWatch {
public:
    // `exceeded` hears of a web process over a bound: a line for the log saying which.
    explicit CWebProcessWatch(std::function<void(const std::string& why)> exceeded);
    ~CWebProcessWatch();
    CWebProcessWatch(const CWebProcessWatch&) = delete;
    CWebProcessWatch& operator=(const CWebProcessWatch&) = delete;

    // The memory, in MB, that the shared web process may hold; the engine is given the
    // same limit.
    static unsigned long Limit();
    // The most, in MB, that the process may grow by within kGrowthWindow.
    static constexpr unsigned long kGrowthLimit = 1024;
    static constexpr std::chrono::seconds kGrowthWindow{60};

    // Another tab came to the front. The engine decodes the pictures of the page it draws
    // and keeps those of pages sent behind: measured with five tabs of sixteen 4000x3000
    // photos each (bench/photos.py), every tab brought to the front added 230 to 370 MB,
    // kept once it went behind, and three of them in 20 s tripped the growth bound though
    // nothing grew by itself.
    // So growth is counted from the last change of the tab in front; the limit still
    // bounds what all the tabs hold together.
    void FrontChanged() { m_samples.clear(); }

    // The web processes this program started (children, or grandchildren through the
    // sandbox), by process id.
    static std::vector<pid_t> WebProcesses();
    // The memory a process holds of its own, in MB (0 when it is gone).
    static unsigned long OwnMemory(pid_t pid);

private:
    static int Tick(void* self);

    // What a process held at each tick within kGrowthWindow, oldest first.
    using Samples = std::deque<std::pair<std::chrono::steady_clock::time_point, unsigned long>>;
    // Why `pid`, holding `held` MB now, is over a bound; "" when it is not.
    std::string OverBound(pid_t pid, unsigned long held);

    std::function<void(const std::string&)> m_exceeded;
    std::vector<pid_t> m_processes;
    std::vector<pid_t> m_reported; // each process is reported once
    std::map<pid_t, Samples> m_samples;
    unsigned m_timer = 0;
};
