#pragma once
// Holds the web process that the views share to its memory limit from outside. The
// engine checks that limit itself, but on the web process's main thread, which a page
// poured in faster than it is parsed keeps busy: a 500 MB decompression bomb took the
// process past a 3 GB limit to 5.8 GB before the engine's check ran. Here a timer of
// the program reads what the process holds of its own (not the libraries it shares)
// from /proc once a second, and reports a process over the limit once.

#include <sys/types.h>

#include <functional>
#include <vector>

class CWebProcessWatch {
public:
    // `exceeded` hears of a web process over the limit, with what it holds in MB.
    explicit CWebProcessWatch(std::function<void(unsigned long megabytes)> exceeded);
    ~CWebProcessWatch();
    CWebProcessWatch(const CWebProcessWatch&) = delete;
    CWebProcessWatch& operator=(const CWebProcessWatch&) = delete;

    // The memory, in MB, that the shared web process may hold; the engine is given the
    // same limit.
    static unsigned long Limit();
    static void SetLimit(unsigned long megabytes);

    // The web processes this program started (children, or grandchildren through the
    // sandbox), by process id.
    static std::vector<pid_t> WebProcesses();
    // The memory a process holds of its own, in MB (0 when it is gone).
    static unsigned long OwnMemory(pid_t pid);

private:
    static int Tick(void* self);

    std::function<void(unsigned long)> m_exceeded;
    std::vector<pid_t> m_processes;
    std::vector<pid_t> m_reported; // each process is reported once
    unsigned m_timer = 0;
};
