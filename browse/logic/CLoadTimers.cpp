#include "CLoadTimers.h"

#include <glib.h>

#include <utility>

CLoadTimers::CLoadTimers(std::function<void(Timer)> expired)
    : m_expired(std::move(expired))
{
}

CLoadTimers::~CLoadTimers()
{
    Disarm(Stall);
    Disarm(Commit);
}

void CLoadTimers::Arm(Timer timer, std::chrono::milliseconds delay)
{
    Disarm(timer);
    m_sources[timer] = g_timeout_add(guint(delay.count()), timer == Stall ? &OnStall : &OnCommit, this);
}

void CLoadTimers::Disarm(Timer timer)
{
    g_clear_handle_id(&m_sources[timer], g_source_remove);
}

void CLoadTimers::CarryOut(const CLoadLifecycle::Action& action, std::chrono::milliseconds stallTimeout)
{
    using Action = CLoadLifecycle::Action;
    switch (action.kind) {
    case Action::ArmStallTimer:
        Arm(Stall, stallTimeout);
        break;
    case Action::ArmCommitTimer:
        Arm(Commit, CLoadLifecycle::kCommitTimeout);
        break;
    case Action::DisarmStallTimer:
        Disarm(Stall);
        break;
    case Action::DisarmCommitTimer:
        Disarm(Commit);
        break;
    default:
        break;
    }
}

int CLoadTimers::OnStall(void* data)
{
    auto* self = static_cast<CLoadTimers*>(data);
    self->m_sources[Stall] = 0;
    self->m_expired(Stall);
    return G_SOURCE_REMOVE;
}

int CLoadTimers::OnCommit(void* data)
{
    auto* self = static_cast<CLoadTimers*>(data);
    self->m_sources[Commit] = 0;
    self->m_expired(Commit);
    return G_SOURCE_REMOVE;
}
