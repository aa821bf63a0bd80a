#include "CLoadOrder.h"

#include <glib.h>

#include <algorithm>

CLoadOrder::~CLoadOrder()
{
    g_clear_handle_id(&m_frontSource, g_source_remove);
    g_clear_handle_id(&m_releaseSource, g_source_remove);
}

void CLoadOrder::Begin(std::size_t front, Load frontLoad, std::vector<std::pair<std::size_t, Load>> behind)
{
    g_clear_handle_id(&m_frontSource, g_source_remove);
    g_clear_handle_id(&m_releaseSource, g_source_remove);
    m_front = front;
    m_frontLoad = std::move(frontLoad);
    m_held = std::move(behind);
    // Ahead of redrawing and input: the person waits for nothing else.
    m_frontSource = g_idle_add_full(G_PRIORITY_HIGH, &CLoadOrder::OnFront, this, nullptr);
    if (!m_held.empty())
        ScheduleRelease(kHoldLimit);
}

int CLoadOrder::OnFront(void* self)
{
    auto* order = static_cast<CLoadOrder*>(self);
    order->m_frontSource = 0;
    const Load load = std::move(order->m_frontLoad);
    order->m_frontLoad = nullptr;
    if (load)
        load();
    return G_SOURCE_REMOVE;
}

void CLoadOrder::Ready(std::size_t index)
{
    // A page that finishes before its own load of this search has started is the page
    // it showed before.
    if (index == m_front && !m_frontSource && !m_held.empty())
        ScheduleRelease(std::chrono::milliseconds(0));
}

void CLoadOrder::Promote(std::size_t index)
{
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const auto& h) { return h.first == index; });
    if (it == m_held.end())
        return;
    const Load load = std::move(it->second);
    m_held.erase(it);
    m_front = index;
    load();
}

void CLoadOrder::Clear()
{
    g_clear_handle_id(&m_frontSource, g_source_remove);
    g_clear_handle_id(&m_releaseSource, g_source_remove);
    m_frontLoad = nullptr;
    m_held.clear();
}

bool CLoadOrder::IsHeld(std::size_t index) const
{
    return std::any_of(m_held.begin(), m_held.end(), [&](const auto& h) { return h.first == index; }) ||
        (m_frontSource && index == m_front);
}

void CLoadOrder::ScheduleRelease(std::chrono::milliseconds delay)
{
    g_clear_handle_id(&m_releaseSource, g_source_remove);
    m_releaseSource = delay.count() ? g_timeout_add(guint(delay.count()), &CLoadOrder::OnRelease, this)
                                    : g_idle_add_full(G_PRIORITY_DEFAULT, &CLoadOrder::OnRelease, this, nullptr);
}

int CLoadOrder::OnRelease(void* self)
{
    auto* order = static_cast<CLoadOrder*>(self);
    order->m_releaseSource = 0;
    // Taken first: a load may start another search through the view's signals.
    const auto held = std::move(order->m_held);
    order->m_held.clear();
    for (const auto& h : held)
        h.second();
    return G_SOURCE_REMOVE;
}
