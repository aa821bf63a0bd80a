#pragma once
// A view in a web process group, as the group's decisions see it: where its load
// stands, and what it is asked to do after the process it shares has ended or hangs.

#include <chrono>
#include <string>

class IWebProcessMember {
public:
    // Why a page is not loaded again after the process ended.
    enum class Culprit { EndedTheProcess, Memory };

    // The address the view was last sent to or reached.
    virtual const std::string& LastAddress() const = 0;
    // Reload the page lost with the process (a bounded number of times), or show the
    // error page it had.
    virtual void RecoverAfterCrash() = 0;
    // Show that this page ended the process, instead of loading it again.
    virtual void ShowAsCulprit(Culprit what) = 0;

    // Where the view's page stood when the process ended, for the crash triage.
    struct Loss {
        bool uncommitted = false; // a load not yet committed
        bool unfinished = false;  // a load not yet finished (committed or not)
        bool frames = false;      // a frame loading, or one whose load was cancelled just before
        bool cancelled = false;   // a frame's load was cancelled just before
        bool knownCause = false;  // the program ended the process for this page itself
    };
    // The process ended and took the view's page with it.
    virtual Loss ProcessEnded() = 0;

    // Whether a page load has started and not finished: a page that loops in its own load
    // handler never finishes.
    virtual bool LoadUnfinished() const = 0;
    // When a load of the view last started, committed or finished (the epoch when never).
    virtual std::chrono::steady_clock::time_point LastLoadEvent() const = 0;
    // The page hangs the process: when the process ends, it shows an error page saying
    // so instead of reloading.
    virtual void MarkUnresponsive() = 0;

    // A download of the view's page was refused; `name` is the file's suggested name.
    virtual void DownloadRefused(const std::string& name) = 0;

protected:
    ~IWebProcessMember() = default;
};
