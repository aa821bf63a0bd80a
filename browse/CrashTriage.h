#pragma once
// After the web process that the views share has ended, finds the page that ended it:
// that page's tab shows an error page instead of reloading (and ending the process
// again), and the other tabs reload.
//
// The engine tells every view alike that the process ended, and nothing more. What
// tells the pages apart is that a page that ends the process while it loads (as a
// redirect to a file: address does, see CExplorer1::OnWebProcessTerminated) has not
// committed yet. Those views are only suspects, since the process may also have ended
// from outside (killed, out of memory) while a slow page was loading: they load again
// one at a time while the others reload at once, and the process ending again during
// one of those trial loads names its page.

#include <deque>
#include <vector>

class CExplorer1;

class CrashTriage {
public:
    static CrashTriage& Get();

    // `view` lost its web process. `loading`: it had a load not yet committed.
    // `knownCause`: the program ended the process for this view itself.
    void Report(CExplorer1& view, bool loading, bool knownCause);
    // A load of `view` committed or failed: a trial load of it is over.
    void Settled(CExplorer1& view);
    void Forget(CExplorer1& view);

private:
    struct Loss {
        CExplorer1* view;
        bool loading;
        bool knownCause;
    };
    static int OnIdle(void* self);
    void Decide();
    void NextTrial();

    std::vector<Loss> m_losses;         // the views told of this ending so far
    std::deque<CExplorer1*> m_suspects; // waiting for a load of their own
    CExplorer1* m_trial = nullptr;      // the suspect loading now
    unsigned m_idle = 0;
};
