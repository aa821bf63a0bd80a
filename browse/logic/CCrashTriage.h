#pragma once
// After the web process that the views share has ended, finds the page that ended it:
// that page's tab shows an error page instead of reloading (and ending the process
// again), and the other tabs reload.
//
// The engine tells every view alike that the process ended, and why only in general
// terms (crashed, or over its memory limit). What tells the pages apart is where their
// loads stood. A page that ends the process as it loads (as a redirect to a file:
// address does, see the view's web-process-terminated handler) has a load under way: its top
// frame's, not yet committed, or a frame's of a page that committed, whose load the
// engine cancelled a moment before (a frame added once the page had finished counts
// too). A page that takes the process over its memory limit as it comes in (a
// decompression bomb) has not finished. Those views are only suspects, since a slow page
// may have been loading when another page, or something outside, ended the process: they
// load again one at a time while the others reload at once, and the process ending again
// during one of those trial loads names its page. A trial lasts as long as its page could
// end the process the same way: until it commits, when it was lost before that; until it
// has finished and kFrameSettle more, when it was lost with its frames loading. While a
// page whose frame's load was cancelled is tried first, the others wait for that trial
// (at most kHoldLimit) instead of reloading twice: such a page is nearly always the one.
//
// A page may also swell once it has loaded (a script that keeps allocating). So after an
// ending for memory every page comes back alone, finished ones last, and each trial lasts
// until the process, holding that page alone, has stopped growing: one still growing
// kMemorySettle after its page finished, or ended for memory again meanwhile, names its
// page. Before, only unfinished pages were suspects, and a page swelling after its load
// had every tab reload, and swell again, for good.

#include "IWebProcessMember.h"

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class CCrashTriage {
public:
    CCrashTriage() = default;
    ~CCrashTriage();
    CCrashTriage(const CCrashTriage&) = delete;
    CCrashTriage& operator=(const CCrashTriage&) = delete;

    // What a view was doing when it lost its web process.
    struct Loss {
        IWebProcessMember* view;
        bool loading;    // a load not yet committed
        bool unfinished; // a load not yet finished (committed or not)
        bool frames;     // a frame of the page loading, or one whose load was cancelled just before
        bool cancelled;  // a load of a frame of the page was cancelled just before
        bool knownCause; // the program ended the process for this view itself
    };
    // How long after a trial page has finished loading it may still end the process with
    // a frame it adds.
    static constexpr std::chrono::seconds kFrameSettle{2};
    static constexpr std::chrono::seconds kHoldLimit{5};
    // A trial after an ending for memory: the process has stopped growing when it grew by
    // at most kQuietGrowth MB over kQuietSpan; still growing kMemorySettle after its page
    // finished names that page.
    static constexpr std::chrono::seconds kMemorySettle{6};
    static constexpr std::chrono::seconds kQuietSpan{2};
    static constexpr unsigned long kQuietGrowth = 16;
    // What the shared web process holds, in MB, read once a second during such a trial.
    void ReadMemoryWith(std::function<unsigned long()> held) { m_held_memory = std::move(held); }
    void Report(const Loss& loss);
    // The process that is ending (or has just ended) held more memory than allowed.
    void MemoryExceeded() { m_memory = true; }

    // How far a load of `view` has come: a trial load of it may be over.
    enum class Stage { Committed, Finished, Failed };
    void Settled(IWebProcessMember& view, Stage stage);
    void Forget(IWebProcessMember& view);

private:
    static int OnIdle(void* self);
    static int OnSettled(void* self);
    static int OnHoldOver(void* self);
    static int OnMemoryTick(void* self);
    void Blame(IWebProcessMember* culprit);
    void Release();
    void Decide();
    void NextTrial();
    void EndTrial();
    bool Suspect(const Loss& loss) const { return m_memoryRound || loss.loading || loss.unfinished || loss.frames; }

    std::vector<Loss> m_losses;             // the views told of this ending so far
    std::deque<Loss> m_suspects;            // waiting for a load of their own, as they were lost
    IWebProcessMember* m_trial = nullptr;   // the suspect loading now
    bool m_trialAfterCommit = false;        // it was lost after its page committed: its trial lasts longer
    unsigned m_settle = 0;                  // the trial's last kFrameSettle
    std::vector<IWebProcessMember*> m_held; // the others, while the likeliest page is tried
    unsigned m_hold = 0;
    unsigned m_idle = 0;
    bool m_memory = false;      // the ending being reported was for memory
    bool m_memoryRound = false; // the suspects and the trial are of an ending for memory
    std::function<unsigned long()> m_held_memory;
    std::vector<unsigned long> m_trialMemory; // read each second since the trial page finished
};
