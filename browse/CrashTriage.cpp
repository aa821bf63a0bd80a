#include "CrashTriage.h"

#include "CExplorer1.h"
#include "EventLog.h"

#include <glib.h>

#include <algorithm>
#include <utility>

CrashTriage& CrashTriage::Get()
{
    static CrashTriage triage;
    return triage;
}

void CrashTriage::Report(const Loss& loss)
{
    m_losses.push_back(loss);
    // The engine tells the views one after another; decide once all have been told.
    if (!m_idle)
        m_idle = g_idle_add(&CrashTriage::OnIdle, this);
}

int CrashTriage::OnIdle(void* self)
{
    auto* triage = static_cast<CrashTriage*>(self);
    triage->m_idle = 0;
    triage->Decide();
    return G_SOURCE_REMOVE;
}

void CrashTriage::Decide()
{
    const std::vector<Loss> losses = std::move(m_losses);
    m_losses.clear();
    const bool known = std::any_of(losses.begin(), losses.end(), [](const Loss& l) { return l.knownCause; });
    const bool memory = std::exchange(m_memory, false);

    // The trial load was under way when the process ended again for the same kind of
    // reason: its page is the one.
    CExplorer1* culprit = nullptr;
    if (!known && memory == m_memoryRound) {
        for (const Loss& loss : losses)
            if (Suspect(loss) && loss.view == m_trial)
                culprit = loss.view;
    }
    m_trial = nullptr;
    if (!culprit)
        m_memoryRound = memory;

    std::vector<CExplorer1*> suspects;
    for (const Loss& loss : losses) {
        if (loss.knownCause)
            continue;
        if (loss.view == culprit)
            loss.view->ShowAsCulprit(m_memoryRound ? CExplorer1::Culprit::Memory
                                                   : CExplorer1::Culprit::EndedTheProcess);
        else if (!known && !culprit && Suspect(loss))
            suspects.push_back(loss.view);
        else
            loss.view->RecoverAfterCrash();
    }
    // A page still coming in after it committed is the likelier one to have swollen:
    // it is tried first.
    if (m_memoryRound)
        std::stable_partition(suspects.begin(), suspects.end(), [&](CExplorer1* view) {
            return std::any_of(losses.begin(), losses.end(),
                               [&](const Loss& l) { return l.view == view && !l.loading; });
        });
    m_suspects.insert(m_suspects.end(), suspects.begin(), suspects.end());
    // Once the page that ends the process is known, the others need no trial.
    if (culprit) {
        vendrake::eventlog::Write("the page that ended the web process is known; the other tabs reload");
        const std::deque<CExplorer1*> cleared = std::move(m_suspects);
        m_suspects.clear();
        for (CExplorer1* view : cleared)
            view->RecoverAfterCrash();
    }
    NextTrial();
}

void CrashTriage::NextTrial()
{
    if (m_trial || m_suspects.empty())
        return;
    m_trial = m_suspects.front();
    m_suspects.pop_front();
    m_trial->RecoverAfterCrash();
}

void CrashTriage::Settled(CExplorer1& view, Stage stage)
{
    if (&view != m_trial)
        return;
    // A page that swells does so after it commits: its trial lasts until it finishes.
    if (stage == Stage::Committed && m_memoryRound)
        return;
    m_trial = nullptr;
    NextTrial();
}

void CrashTriage::Forget(CExplorer1& view)
{
    std::erase_if(m_losses, [&](const Loss& l) { return l.view == &view; });
    std::erase(m_suspects, &view);
    if (m_trial == &view) {
        m_trial = nullptr;
        NextTrial();
    }
}
