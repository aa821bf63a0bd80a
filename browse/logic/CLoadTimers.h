#pragma once
// The two timers of a view's load, as GLib timeouts: how long it may make no progress
// (its stall), and how long it may take to commit. Arming one again replaces it.

#include "CLoadLifecycle.h"

#include <chrono>
#include <functional>

class CLoadTimers {
public:
    enum Timer { Stall, Commit };

    // `expired` hears which timer ran out.
    explicit CLoadTimers(std::function<void(Timer)> expired);
    ~CLoadTimers();
    CLoadTimers(const CLoadTimers&) = delete;
    CLoadTimers& operator=(const CLoadTimers&) = delete;

    void Arm(Timer timer, std::chrono::milliseconds delay);
    void Disarm(Timer timer);
    // Carries out what a load's lifecycle asks of its timers (Action::Receiver::Timers),
    // the stall timer running for `stallTimeout`.
    void CarryOut(const CLoadLifecycle::Action& action, std::chrono::milliseconds stallTimeout);

private:
    static int OnStall(void* self);
    static int OnCommit(void* self);

    std::function<void(Timer)> m_expired;
    unsigned m_sources[2] = {};
};
