#include "CWebProcessGroup.h"

#include "EventLog.h"
#include "HangChoice.h"
#include "IWebProcessMember.h"
#include "TextUtil.h"
#include "WebAddress.h"
#include "WebContext.h"

#include <webkit2/webkit2.h>

#include <algorithm>

namespace {
// Neither the engine nor a server keeps an idle connection open for ever: typing warms an
// origin again once this long has passed.
constexpr auto kWarmAgain = std::chrono::seconds(30);

// "scheme://host[:port]" of a web address, or "" for one that is not on the web.
std::string OriginOf(const std::string& address)
{
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!uri)
        return {};
    const std::string scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    std::string origin;
    // The origin goes into a script as text: a host of a search of one's own that is not
    // a plain name is not warmed.
    const auto plainName = [](const char* name) {
        for (; *name; ++name)
            if (!g_ascii_isalnum(*name) && *name != '.' && *name != '-')
                return false;
        return true;
    };
    if ((scheme == "https" || scheme == "http") && host && *host && plainName(host)) {
        origin = scheme + "://" + host;
        if (g_uri_get_port(uri) > 0)
            origin += ":" + std::to_string(g_uri_get_port(uri));
    }
    g_uri_unref(uri);
    return origin;
}
} // namespace

CWebProcessGroup::CWebProcessGroup()
    : m_context(vendrake::WebContext())
    , m_watch([this](const std::string& why) {
        vendrake::eventlog::Write(why + ": ending it");
        m_triage.MemoryExceeded();
        EndProcess();
    })
{
    g_signal_connect(m_context, "download-started", G_CALLBACK(OnDownloadStarted), this);
    m_triage.ReadMemoryWith([] {
        unsigned long held = 0;
        for (const pid_t pid : CWebProcessWatch::WebProcesses())
            held += CWebProcessWatch::OwnMemory(pid);
        return held;
    });
}

CWebProcessGroup::~CWebProcessGroup()
{
    g_clear_handle_id(&m_ending, g_source_remove);
    for (const Member& m : m_members)
        g_signal_handlers_disconnect_by_data(m.view, this);
    g_signal_handlers_disconnect_by_data(m_context, this);
}

WebKitWebView* CWebProcessGroup::NewView()
{
    // Related to a view of the group, so that all share its web process.
    GObject* object = m_members.empty()
        ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "settings",
                                             vendrake::WebSettings(), nullptr))
        : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", m_members.front().view, "settings",
                                             vendrake::WebSettings(), nullptr));
    return WEBKIT_WEB_VIEW(g_object_ref_sink(object));
}

void CWebProcessGroup::Join(IWebProcessMember& member, WebKitWebView* view)
{
    m_members.push_back({&member, view});
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
}

void CWebProcessGroup::Leave(IWebProcessMember& member)
{
    // Members leave only when the sheet replaces or closes its pages, all of them: the
    // loads not yet started would go to pages that are gone.
    m_order.Clear();
    m_triage.Forget(member);
    m_gate.Abandon(&member);
    if (const auto it = Find(member); it != m_members.end()) {
        g_signal_handlers_disconnect_by_data(it->view, this);
        m_members.erase(it);
    }
}

bool CWebProcessGroup::Busy() const
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_order.IsHeld(i) || m_gate.IsWaiting(m_members[i].member) || m_members[i].member->LoadUnfinished())
            return true;
    return false;
}

void CWebProcessGroup::LoadSearch(std::size_t front, CLoadOrder::Load frontLoad,
                                  std::vector<std::pair<std::size_t, CLoadOrder::Load>> behind)
{
    m_order.Begin(front, std::move(frontLoad), std::move(behind));
}

void CWebProcessGroup::CarryOut(IWebProcessMember& member, const CLoadLifecycle::Action& action)
{
    using Action = CLoadLifecycle::Action;
    switch (action.kind) {
    case Action::Send:
        if (const auto it = Find(member); it != m_members.end())
            m_gate.Navigate(&member, action.address, [view = it->view, address = action.address] {
                webkit_web_view_load_uri(view, address.c_str());
            });
        break;
    case Action::Abandon:
        m_gate.Abandon(&member);
        break;
    case Action::ReleaseSite:
        m_gate.Release(&member, action.started);
        break;
    case Action::Settled:
        m_triage.Settled(member, action.stage);
        break;
    case Action::EndProcess:
        vendrake::eventlog::Write("page stopped for asking too often: " +
                                  vendrake::Abbreviate(action.address, vendrake::kLoggedAddress));
        EndProcess();
        break;
    default:
        break;
    }
}

void CWebProcessGroup::PageReady(const IWebProcessMember& member)
{
    if (const auto it = Find(member); it != m_members.end())
        m_order.Ready(std::size_t(it - m_members.begin()));
}

void CWebProcessGroup::Warm(const std::vector<std::string>& addresses)
{
    if (m_members.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    std::string origins;
    for (const std::string& address : addresses) {
        const std::string origin = OriginOf(address);
        if (origin.empty())
            continue;
        auto [it, added] = m_warmed.try_emplace(origin, now);
        if (!added && now - it->second < kWarmAgain)
            continue;
        it->second = now;
        webkit_web_context_prefetch_dns(m_context, origin.substr(origin.find("://") + 3).c_str());
        origins += (origins.empty() ? "\"" : ",\"") + origin + "\"";
    }
    if (origins.empty())
        return;
    // WebKitGTK opens a connection ahead only for a page's <link rel="preconnect">, which
    // the network process carries out for every view of the context. The link goes into
    // the first view's page from a world of the program's own, which that page's scripts
    // do not see.
    const std::string script = "for (const o of [" + origins +
        "]) { const l = document.createElement('link'); l.rel = 'preconnect'; "
        "l.href = o; document.head.appendChild(l); }";
    webkit_web_view_evaluate_javascript(m_members.front().view, script.c_str(), -1, "vendrake-warm", nullptr, nullptr,
                                        nullptr, nullptr);
}

std::vector<CWebProcessGroup::Member>::iterator CWebProcessGroup::Find(const IWebProcessMember& member)
{
    return std::find_if(m_members.begin(), m_members.end(), [&](const Member& m) { return m.member == &member; });
}

void CWebProcessGroup::OnProcessTerminated(WebKitWebView* view, int reason, CWebProcessGroup* self)
{
    if (!self->m_ending) {
        vendrake::eventlog::Write(std::string("web process ended: ") +
                                  (reason == WEBKIT_WEB_PROCESS_CRASHED                     ? "crashed"
                                       : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                                                                                            : "terminated"));
        if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT)
            self->m_triage.MemoryExceeded();
        // The new process has opened no site yet.
        self->m_gate.Reset();
        self->m_ending = g_idle_add(&CWebProcessGroup::OnEndingOver, self);
    }
    // Each member hears it as the engine tells its view, before any of them reloads (the
    // triage decides once all have reported).
    const auto it =
        std::find_if(self->m_members.begin(), self->m_members.end(), [&](const Member& m) { return m.view == view; });
    if (it == self->m_members.end())
        return;
    IWebProcessMember& member = *it->member;
    const IWebProcessMember::Loss loss = member.ProcessEnded();
    self->m_triage.Report({&member, loss.uncommitted, loss.unfinished, loss.frames, loss.cancelled, loss.knownCause});
}

int CWebProcessGroup::OnEndingOver(void* self)
{
    static_cast<CWebProcessGroup*>(self)->m_ending = 0;
    return G_SOURCE_REMOVE;
}

void CWebProcessGroup::StopUnresponsive()
{
    std::vector<vendrake::LoadMark> marks;
    for (const Member& m : m_members)
        marks.push_back({m.member->LoadUnfinished(), m.member->LastLoadEvent()});
    const std::vector<std::size_t> hang = vendrake::PagesThatHang(marks);
    if (hang.empty())
        return;
    // One end of the shared process stops them all; each marked page shows why.
    for (std::size_t i : hang)
        m_members[i].member->MarkUnresponsive();
    webkit_web_view_terminate_web_process(m_members[hang.front()].view);
}

void CWebProcessGroup::EndProcess()
{
    if (!m_members.empty())
        webkit_web_view_terminate_web_process(m_members.front().view);
}

// The one gate for downloads: nothing is ever saved from a page. The engine asks for a
// destination once the response has arrived and writes nothing before it has one: every
// download, from any frame and by any path (an attachment, a download link, the context
// menu), is cancelled there, where its suggested name (Content-Disposition, the download
// attribute) is known.
void CWebProcessGroup::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, void* self)
{
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, gpointer group) -> gboolean {
                         webkit_download_cancel(d);
                         static_cast<CWebProcessGroup*>(group)->OnDownloadRefused(webkit_download_get_web_view(d),
                                                                                  suggested ? suggested : "");
                         return TRUE;
                     }),
                     self);
}

void CWebProcessGroup::OnDownloadRefused(WebKitWebView* view, const char* fileName)
{
    auto it = std::find_if(m_members.begin(), m_members.end(), [&](const Member& m) { return view && m.view == view; });
    if (it == m_members.end()) {
        vendrake::eventlog::Write("refused download: " + vendrake::ShownText(fileName));
        return;
    }
    it->member->DownloadRefused(fileName);
}
