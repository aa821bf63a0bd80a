#pragma once
// After the web process that the views share has ended, finds the page that ended it:
// that page's tab shows an error page instead of reloading (and ending the process
// again), and the other tabs reload.
//
// The engine tells every view alike that the process ended, and why only in general
// terms (crashed, or over its memory limit). What tells the pages apart is where their
// loads stood. A page that ends the process while it loads (as a redirect to a file:
// address does, see CExplorer1::OnWebProcessTerminated) has not committed yet; a page
// that takes the process over its memory limit as it comes in (a decompression bomb)
// has not finished. Those views are only suspects, since a slow page may have been
// loading when another page, or something outside, ended the process: they load again
// one at a time while the others reload at once, and the process ending again during
// one of those trial loads names its page.

#include <deque>
#include <vector>

class CExplorer1;

class CrashTriage {
public:
    static CrashTriage& Get();

    // Whether a decision or a trial load is still to come: while it is, a tab may yet
    // load again after a crash.
    bool Busy() const { return m_idle || m_trial || !m_suspects.empty() || !m_losses.empty(); }

    // What a view was doing when it lost its web process.
    struct Loss {
        CExplorer1* view;
        bool loading;    // a load not yet committed
        bool unfinished; // a load not yet finished (committed or not)
        bool knownCause; // the program ended the process for this view itself
    };
    void Report(const Loss& loss);
    // The process that is ending (or has just ended) held more memory than allowed.
    void MemoryExceeded() { m_memory = true; }

    // How far a load of `view` has come: a trial load of it may be over.
    enum class Stage { Committed, Finished, Failed };
    void Settled(CExplorer1& view, Stage stage);
    void Forget(CExplorer1& view);

private:
    static int OnIdle(void* self);
    void Decide();
    void NextTrial();
    bool Suspect(const Loss& loss) const { return m_memoryRound ? loss.unfinished : loss.loading; }

    std::vector<Loss> m_losses;         // the views told of this ending so far
    std::deque<CExplorer1*> m_suspects; // waiting for a load of their own
    CExplorer1* m_trial = nullptr;      // the suspect loading now
    unsigned m_idle = 0;
    bool m_memory = false;      // the ending being reported was for memory
    bool m_memoryRound = false; // the suspects and the trial are of an ending for memory
};
