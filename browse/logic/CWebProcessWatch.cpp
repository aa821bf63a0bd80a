#include "CWebProcessWatch.h"

#include "EventLog.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Nine real result pages share the web process in well under a gigabyte.
constexpr unsigned long kLimit = 3072;

constexpr unsigned kIntervalSeconds = 1;

// What the kernel calls the engine's web process (names are cut to 15 characters).
constexpr char kWebProcessName[] = "WebKitWebProces";

// The name and the parent of a process, from /proc/<pid>/stat.
bool ReadStat(pid_t pid, std::string& name, pid_t& parent)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name is in parentheses and may itself hold spaces and parentheses.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
        return false;
    name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    return static_cast<bool>(rest >> state >> parent);
}

bool IsWebProcess(pid_t pid)
{
    std::string name;
    pid_t parent = 0;
    return ReadStat(pid, name, parent) && name == kWebProcessName;
}

std::string Listed(const std::vector<pid_t>& pids)
{
    std::string text;
    for (pid_t pid : pids)
        text += (text.empty() ? "" : " ") + std::to_string(pid);
    return text.empty() ? "none" : text;
}

} // namespace

CWebProcessWatch::CWebProcessWatch(std::function<void(const std::string&)> exceeded)
    : m_exceeded(std::move(exceeded))
{
    // Whole seconds, so that GLib can wake the program for this with its other timers.
    m_timer = g_timeout_add_seconds(kIntervalSeconds, &CWebProcessWatch::Tick, this);
}

CWebProcessWatch::~CWebProcessWatch()
{
    g_clear_handle_id(&m_timer, g_source_remove);
}

unsigned long CWebProcessWatch::Limit()
{
    return kLimit;
}

std::vector<pid_t> CWebProcessWatch::WebProcesses()
{
    std::map<pid_t, pid_t> parents;
    std::vector<pid_t> candidates;
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    while (const char* entry = proc ? g_dir_read_name(proc) : nullptr) {
        const pid_t pid = std::atoi(entry);
        std::string name;
        pid_t parent = 0;
        if (pid <= 0 || !ReadStat(pid, name, parent))
            continue;
        parents[pid] = parent;
        if (name == kWebProcessName)
            candidates.push_back(pid);
    }
    if (proc)
        g_dir_close(proc);
    std::vector<pid_t> found;
    const pid_t self = getpid();
    for (pid_t pid : candidates)
        for (pid_t p = parents[pid]; p > 1; p = parents[p])
            if (p == self) {
                found.push_back(pid);
                break;
            }
    return found;
}

unsigned long CWebProcessWatch::OwnMemory(pid_t pid)
{
    // Anonymous memory: the heap, the script engine's and the pages' own memory.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    unsigned long kilobytes = 0;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> kilobytes;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kilobytes >> 10;
}

int CWebProcessWatch::Tick(void* data)
{
    auto* self = static_cast<CWebProcessWatch*>(data);
    // The process list is read again only when a known process has gone (or none was
    // known yet): a web process lives as long as the views, unless it ends.
    if (self->m_processes.empty() || !std::all_of(self->m_processes.begin(), self->m_processes.end(), IsWebProcess)) {
        std::vector<pid_t> now = WebProcesses();
        // The log shows a process that ended without the engine telling the views.
        if (now != self->m_processes)
            vendrake::eventlog::Write("web processes: " + Listed(now) + " (were: " + Listed(self->m_processes) + ")");
        self->m_processes = std::move(now);
    }
    auto gone = [&](pid_t pid) {
        return std::find(self->m_processes.begin(), self->m_processes.end(), pid) == self->m_processes.end();
    };
    std::erase_if(self->m_reported, gone);
    std::erase_if(self->m_samples, [&](const auto& entry) { return gone(entry.first); });
    for (pid_t pid : self->m_processes) {
        const std::string why = self->OverBound(pid, OwnMemory(pid));
        if (why.empty() || std::find(self->m_reported.begin(), self->m_reported.end(), pid) != self->m_reported.end())
            continue;
        self->m_reported.push_back(pid);
        self->m_exceeded(why);
        break; // the handler may have ended the process, and this watch with it
    }
    return G_SOURCE_CONTINUE;
}

std::string CWebProcessWatch::OverBound(pid_t pid, unsigned long held)
{
    const auto now = std::chrono::steady_clock::now();
    Samples& samples = m_samples[pid];
    while (!samples.empty() && now - samples.front().first > kGrowthWindow)
        samples.pop_front();
    samples.emplace_back(now, held);
    if (held > kLimit)
        return "web process holds " + std::to_string(held) + " MB, over its limit of " + std::to_string(kLimit) + " MB";
    const unsigned long least = std::min_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                })->second;
    if (held - least > kGrowthLimit)
        return "web process grew from " + std::to_string(least) + " MB to " + std::to_string(held) + " MB within " +
            std::to_string(kGrowthWindow.count()) + " s, more than " + std::to_string(kGrowthLimit) + " MB";
    return "";
}
