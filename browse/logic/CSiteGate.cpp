#include "CSiteGate.h"

#include <libsoup/soup.h>

#include <algorithm>

std::string CSiteGate::SiteOf(const std::string& address)
{
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string site;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (host && *host && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0)) {
        // The engine keys the permission by the public-suffix registrable domain, which
        // libsoup computes from the same list; an address or a bare name is its own site.
        char* lower = g_ascii_strdown(host, -1);
        const char* base = soup_tld_get_base_domain(lower, nullptr);
        site = base ? base : lower;
        g_free(lower);
    }
    g_uri_unref(uri);
    return site;
}

void CSiteGate::Navigate(const void* view, const std::string& address, Load load)
{
    Abandon(view);
    Enter(view, SiteOf(address), std::move(load));
}

void CSiteGate::Abandon(const void* view)
{
    Drop(view);
    Release(view, false);
}

void CSiteGate::Enter(const void* view, const std::string& site, Load load)
{
    const bool open = site.empty() || std::find(m_open.begin(), m_open.end(), site) != m_open.end();
    if (open) {
        load();
        return;
    }
    const bool opening =
        std::any_of(m_opening.begin(), m_opening.end(), [&](const Opening& o) { return o.site == site; });
    if (opening) {
        m_waiting.push_back({view, site, std::move(load)});
        return;
    }
    m_opening.push_back({view, site});
    load();
}

void CSiteGate::Release(const void* view, bool started)
{
    auto it = std::find_if(m_opening.begin(), m_opening.end(), [&](const Opening& o) { return o.view == view; });
    if (it == m_opening.end())
        return;
    const std::string site = it->site;
    m_opening.erase(it);
    if (started)
        m_open.push_back(site);

    // Hand the site on: all that wait go once it is open; otherwise the first of them
    // opens it in turn.
    std::vector<Waiting> ready;
    for (auto w = m_waiting.begin(); w != m_waiting.end();) {
        if (w->site == site && (started || ready.empty())) {
            ready.push_back(std::move(*w));
            w = m_waiting.erase(w);
        } else {
            ++w;
        }
    }
    if (!started && !ready.empty())
        m_opening.push_back({ready.front().view, site});
    // Loads run last: a load may come back here through the view's signals.
    for (auto& w : ready)
        w.load();
}

void CSiteGate::Reset()
{
    m_open.clear();
    m_opening.clear();
    // Whoever waited opens its site afresh in the new process.
    std::vector<Waiting> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& w : waiting)
        Enter(w.view, w.site, std::move(w.load));
}

bool CSiteGate::IsWaiting(const void* view) const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Waiting& w) { return w.view == view; });
}

void CSiteGate::Drop(const void* view)
{
    std::erase_if(m_waiting, [&](const Waiting& w) { return w.view == view; });
}
