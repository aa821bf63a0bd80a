#include "CCrashTriage.h"

#include "EventLog.h"

#include <glib.h>

#include <algorithm>
#include <utility>

CCrashTriage::~CCrashTriage()
{
    g_clear_handle_id(&m_idle, g_source_remove);
    g_clear_handle_id(&m_settle, g_source_remove);
    g_clear_handle_id(&m_hold, g_source_remove);
}

void CCrashTriage::Report(const Loss& loss)
{
    m_losses.push_back(loss);
    // The engine tells the views one after another; decide once all have been told.
    if (!m_idle)
        m_idle = g_idle_add(&CCrashTriage::OnIdle, this);
}

int CCrashTriage::OnIdle(void* self)
{
    auto* triage = static_cast<CCrashTriage*>(self);
    triage->m_idle = 0;
    triage->Decide();
    return G_SOURCE_REMOVE;
}

void CCrashTriage::Decide()
{
    const std::vector<Loss> losses = std::move(m_losses);
    m_losses.clear();
    const bool known = std::any_of(losses.begin(), losses.end(), [](const Loss& l) { return l.knownCause; });
    // A suspect still waiting for its trial that is told of this ending goes by this loss.
    std::erase_if(m_suspects, [&](const Loss& waiting) {
        return std::any_of(losses.begin(), losses.end(), [&](const Loss& l) { return l.view == waiting.view; });
    });
    const bool memory = std::exchange(m_memory, false);

    // The trial load was under way when the process ended again for the same kind of
    // reason: its page is the one.
    IWebProcessMember* culprit = nullptr;
    if (!known && memory == m_memoryRound) {
        for (const Loss& loss : losses)
            if (Suspect(loss) && loss.view == m_trial)
                culprit = loss.view;
    }
    m_trialMemory.clear();
    m_trial = nullptr;
    g_clear_handle_id(&m_settle, g_source_remove);
    if (!culprit)
        m_memoryRound = memory;

    const bool hold = !known && !culprit && !m_memoryRound &&
        std::any_of(losses.begin(), losses.end(), [&](const Loss& l) { return Suspect(l) && l.cancelled; });
    std::vector<Loss> suspects;
    for (const Loss& loss : losses) {
        if (loss.knownCause)
            continue;
        if (loss.view == culprit)
            loss.view->ShowAsCulprit(m_memoryRound ? IWebProcessMember::Culprit::Memory
                                                   : IWebProcessMember::Culprit::EndedTheProcess);
        else if (!known && !culprit && Suspect(loss))
            suspects.push_back(loss);
        else if (hold)
            m_held.push_back(loss.view);
        else
            loss.view->RecoverAfterCrash();
    }
    // The views held back, which had no page to lose this time (the engine tells only the
    // views that have one), wait on for the next trial, or reload now.
    g_clear_handle_id(&m_hold, g_source_remove);
    if (!hold)
        Release();
    else if (!m_held.empty())
        m_hold = g_timeout_add(guint(std::chrono::milliseconds(kHoldLimit).count()), &CCrashTriage::OnHoldOver, this);
    // The likelier pages are tried first: for memory, a page still coming in after it
    // committed (it swells as it comes); otherwise one whose frame's load the engine had
    // just cancelled (it ends the process right after cancelling a redirect to a file).
    // For memory, the finished pages come last.
    if (m_memoryRound)
        std::stable_partition(suspects.begin(), suspects.end(), [](const Loss& l) { return l.unfinished; });
    std::stable_partition(suspects.begin(), suspects.end(),
                          [&](const Loss& l) { return m_memoryRound ? l.unfinished && !l.loading : l.cancelled; });
    m_suspects.insert(m_suspects.end(), suspects.begin(), suspects.end());
    // Once the page that ends the process is known, the others need no trial.
    if (culprit) {
        vendrake::eventlog::Write("the page that ended the web process is known; the other tabs reload");
        const std::deque<Loss> cleared = std::move(m_suspects);
        m_suspects.clear();
        for (const Loss& loss : cleared)
            loss.view->RecoverAfterCrash();
    }
    NextTrial();
}

void CCrashTriage::Blame(IWebProcessMember* culprit)
{
    vendrake::eventlog::Write("the web process kept growing with only this page loaded: " + culprit->LastAddress());
    g_clear_handle_id(&m_settle, g_source_remove);
    m_trial = nullptr;
    m_trialMemory.clear();
    culprit->ShowAsCulprit(IWebProcessMember::Culprit::Memory);
    const std::deque<Loss> cleared = std::move(m_suspects);
    m_suspects.clear();
    for (const Loss& loss : cleared)
        loss.view->RecoverAfterCrash();
    Release();
}

int CCrashTriage::OnMemoryTick(void* self)
{
    auto* triage = static_cast<CCrashTriage*>(self);
    std::vector<unsigned long>& read = triage->m_trialMemory;
    read.push_back(triage->m_held_memory());
    const size_t span = size_t(kQuietSpan.count());
    if (read.size() > span && read.back() <= read[read.size() - 1 - span] + kQuietGrowth) {
        triage->m_settle = 0;
        triage->m_trialMemory.clear();
        triage->EndTrial();
        return G_SOURCE_REMOVE;
    }
    if (read.size() >= size_t(kMemorySettle.count())) {
        triage->m_settle = 0;
        triage->Blame(triage->m_trial);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void CCrashTriage::NextTrial()
{
    if (m_trial || m_suspects.empty())
        return;
    const Loss loss = m_suspects.front();
    m_suspects.pop_front();
    m_trial = loss.view;
    m_trialAfterCommit = !loss.loading;
    vendrake::eventlog::Write(std::string("a page that may have ended the web process loads again alone (") +
                              (loss.loading                            ? "it had not committed"
                                   : m_memoryRound && !loss.unfinished ? "it had finished; it may swell"
                                   : m_memoryRound || !loss.frames     ? "it had not finished"
                                   : loss.cancelled                    ? "a frame's load was cancelled"
                                                                       : "a frame was loading") +
                              "): " + m_trial->LastAddress());
    m_trial->RecoverAfterCrash();
}

void CCrashTriage::EndTrial()
{
    g_clear_handle_id(&m_settle, g_source_remove);
    m_trialMemory.clear();
    m_trial = nullptr;
    Release();
    NextTrial();
}

void CCrashTriage::Release()
{
    g_clear_handle_id(&m_hold, g_source_remove);
    const std::vector<IWebProcessMember*> held = std::move(m_held);
    m_held.clear();
    for (IWebProcessMember* view : held)
        view->RecoverAfterCrash();
}

int CCrashTriage::OnHoldOver(void* self)
{
    auto* triage = static_cast<CCrashTriage*>(self);
    triage->m_hold = 0;
    triage->Release();
    return G_SOURCE_REMOVE;
}

int CCrashTriage::OnSettled(void* self)
{
    auto* triage = static_cast<CCrashTriage*>(self);
    triage->m_settle = 0;
    triage->EndTrial();
    return G_SOURCE_REMOVE;
}

void CCrashTriage::Settled(IWebProcessMember& view, Stage stage)
{
    if (&view != m_trial || m_settle)
        return;
    // A page that swells does so after it commits, and one lost with its frames loading
    // ends the process from a frame: their trials last until the page has finished.
    if (stage == Stage::Committed && (m_memoryRound || m_trialAfterCommit))
        return;
    // A page may swell once it has loaded: its trial lasts until the process stops growing.
    if (stage == Stage::Finished && m_memoryRound && m_held_memory) {
        m_trialMemory.assign(1, m_held_memory());
        m_settle = g_timeout_add_seconds(1, &CCrashTriage::OnMemoryTick, this);
        return;
    }
    // A frame added once the page has loaded may still end it.
    if (stage == Stage::Finished && !m_memoryRound && m_trialAfterCommit) {
        m_settle =
            g_timeout_add(guint(std::chrono::milliseconds(kFrameSettle).count()), &CCrashTriage::OnSettled, this);
        return;
    }
    EndTrial();
}

void CCrashTriage::Forget(IWebProcessMember& view)
{
    std::erase_if(m_losses, [&](const Loss& l) { return l.view == &view; });
    std::erase_if(m_suspects, [&](const Loss& l) { return l.view == &view; });
    std::erase(m_held, &view);
    if (m_trial == &view)
        EndTrial();
}
