#include "CBrowserSheet.h"

#include "BrowseEvents.h"
#include "CFindBar.h"
#include "CTabMarks.h"
#include "CWebProcessGroup.h"
#include "EventLog.h"
#include "SearchPages.h"
#include "ServicePages.h"
#include "SiteTable.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "Zoom.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

wxDEFINE_EVENT(EVT_VENDRAKE_ZOOM, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_LISTINGS_READ, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_TABS_CHANGED, wxCommandEvent);

namespace {
constexpr int kSheetMargin = 4;
constexpr int kPageMargin = 8;

// GTK places the pages inside the tab strip's frame itself. The frame's border plus this
// padding puts the page's bottom-right corner 4 pixels inside the strip's, as Resize
// promises.
void InsetPageArea(GtkWidget* notebook)
{
    GtkStyleContext* style = gtk_widget_get_style_context(notebook);
    GtkBorder border{};
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
    const int right = std::max(0, kPageMargin - kSheetMargin - border.right);
    const int bottom = std::max(0, kPageMargin - kSheetMargin - border.bottom);
    const std::string css =
        "stack { padding-right: " + std::to_string(right) + "px; padding-bottom: " + std::to_string(bottom) + "px; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}
// What the tooltip of a failed tab says: the reason the error page gives, and where.
std::string FailureTip(const CExplorer1& browser)
{
    const std::string reason =
        browser.FailReason().empty() ? vendrake::Tr(N_("The page could not be loaded.")) : browser.FailReason();
    return reason + "\n" + vendrake::Abbreviate(browser.FailedAddress(), CExplorer1::kShownAddress);
}
} // namespace

CBrowserSheet::CBrowserSheet()
    : m_zoom(vendrake::zoom::kDefault)
{
}

// The views outlive the sheet's own members (the notebook destroys its pages after this),
// and a view stopped on its way out still reports its load.
CBrowserSheet::~CBrowserSheet()
{
    for (CBrowserBasePg* page : m_pages)
        if (WebKitWebView* view = page->m_browser.GetWebView())
            g_signal_handlers_disconnect_by_data(view, this);
}

bool CBrowserSheet::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxNotebook::Create(parent, id))
        return false;
    InsetPageArea(GetHandle());
    // In a narrow window some tabs hide behind the strip's arrows; a right click on the
    // strip lists every page to go to.
    gtk_notebook_popup_enable(GTK_NOTEBOOK(GetHandle()));
    m_marks.emplace(*this);
    Bind(EVT_VENDRAKE_PAGE_LOADING, &CBrowserSheet::OnPageLoading, this);
    Bind(EVT_VENDRAKE_STOP_UNRESPONSIVE, &CBrowserSheet::OnStopUnresponsive, this);
    Bind(EVT_VENDRAKE_DIALOG_DISMISSED, &CBrowserSheet::OnDialogDismissed, this);
    Bind(EVT_VENDRAKE_PRINT_ENDED, &CBrowserSheet::OnPrintEnded, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CBrowserSheet::OnPageChanged, this);

    // The pages share one web process, which the group owns.
    m_group = std::make_shared<CWebProcessGroup>();
    FitTabs();
    CreatePages();
    SetSelection(0);
    return true;
}

void CBrowserSheet::CreatePages()
{
    std::vector<std::pair<std::unique_ptr<CBrowserBasePg>, std::string>> pages;
    if (m_tabs.Comparing()) {
        for (const std::size_t site : m_tabs.compareSites)
            pages.emplace_back(std::make_unique<CComparePg>(site), vendrake::g_sites[site].pszSiteCode);
    } else {
        for (const vendrake::Service service : m_tabs.services)
            pages.emplace_back(MakeServicePage(service), vendrake::GetService(service).pszKey);
        for (const vendrake::TemplateSearch& search : m_tabs.searches)
            pages.emplace_back(std::make_unique<CTemplatePg>(search), "own:" + search.title);
    }
    for (auto& [page, key] : pages) {
        page->SetAddressSet(m_addressSet);
        page->Create(this, m_group);
        AddPage(page.get(), page->GetPageTitle());
        // The tab strip's menu (a right click on it) names the page as its tab does.
        gtk_notebook_set_menu_label_text(GTK_NOTEBOOK(GetHandle()), page->GetHandle(),
                                         page->GetPageTitle().utf8_string().c_str());
        g_signal_connect(page->m_browser.GetWebView(), "button-press-event", G_CALLBACK(OnMouseButton), this);
        g_signal_connect(page->m_browser.GetWebView(), "scroll-event", G_CALLBACK(OnScroll), this);
        webkit_web_view_set_zoom_level(page->m_browser.GetWebView(), m_zoom / 100.0);
        m_pages.push_back(page.release());
        m_tabKeys.push_back(key);
    }
    m_dismissed.assign(m_pages.size(), std::string());
}

// Tabs closer together than the theme sets them: in French, German or Spanish the nine
// titles with the theme's 12 px on either side are wider than a 1180 px window, and the
// last tabs went behind the strip's arrows.
void CBrowserSheet::FitTabs()
{
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "tab { padding-left: 6px; padding-right: 6px; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GetHandle()), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

void CBrowserSheet::DestroyPages()
{
    if (m_pFindBarPage)
        m_pFindBarPage->LendBar(nullptr);
    // The find bar is a child of its page and goes with it.
    m_pFindBar = nullptr;
    m_pFindBarPage = nullptr;
    for (CBrowserBasePg* page : m_pages)
        if (WebKitWebView* view = page->m_browser.GetWebView())
            g_signal_handlers_disconnect_by_data(view, this);
    m_pages.clear();
    m_tabKeys.clear();
    m_dismissed.clear();
    DeleteAllPages();
    if (m_marks)
        m_marks->Forget();
}

void CBrowserSheet::SetTabs(const SheetTabs& tabs, bool searchAgain)
{
    // The engine prints from the view its dialog was opened for once Print is pressed, and
    // crashes if that view has gone meanwhile (a later start's request comes in during the
    // dialog's own loop).
    if (PrintRunOpen()) {
        const bool again = searchAgain || (m_heldTabs && m_heldTabs->second);
        m_heldTabs.emplace(tabs, again);
        vendrake::eventlog::Write("tabs wait for a print run");
        return;
    }
    m_heldTabs.reset();
    if (tabs == m_tabs)
        return;
    const std::string front = GetFrontTabKey();
    DestroyPages();
    m_tabs = tabs;
    CreatePages();
    if (!SelectTabKey(front) && !m_pages.empty())
        SetSelection(0);
    vendrake::eventlog::Write("tabs: " + std::to_string(m_pages.size()));
    wxCommandEvent changed(EVT_VENDRAKE_TABS_CHANGED, GetId());
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
    if (m_lastSearch && searchAgain)
        Search(*m_lastSearch);
}

std::string CBrowserSheet::GetFrontTabKey() const
{
    const int selection = GetSelection();
    return selection == wxNOT_FOUND || size_t(selection) >= m_tabKeys.size() ? std::string()
                                                                             : m_tabKeys[size_t(selection)];
}

bool CBrowserSheet::SelectTabKey(const std::string& key)
{
    const auto it = std::find(m_tabKeys.begin(), m_tabKeys.end(), key);
    if (key.empty() || it == m_tabKeys.end())
        return false;
    SetSelection(size_t(it - m_tabKeys.begin()));
    return true;
}

// The mouse's back and forward buttons (8 and 9) over a page, as in a browser.
gboolean CBrowserSheet::OnMouseButton(GtkWidget*, GdkEventButton* event, CBrowserSheet* self)
{
    if (event->type != GDK_BUTTON_PRESS || (event->button != 8 && event->button != 9))
        return FALSE;
    if (event->button == 8)
        self->GoBack();
    else
        self->GoForward();
    return TRUE;
}

// Ctrl and the wheel over a page zoom, as in a browser.
gboolean CBrowserSheet::OnScroll(GtkWidget*, GdkEventScroll* event, CBrowserSheet* self)
{
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP)
        dy = -1;
    else if (event->direction == GDK_SCROLL_DOWN)
        dy = 1;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), nullptr, &dy);
    if (dy < 0)
        self->Zoom(+1);
    else if (dy > 0)
        self->Zoom(-1);
    return TRUE;
}

void CBrowserSheet::SetZoom(int percent)
{
    m_zoom = vendrake::zoom::Clamp(percent);
    for (CBrowserBasePg* page : m_pages)
        webkit_web_view_set_zoom_level(page->m_browser.GetWebView(), m_zoom / 100.0);
    wxCommandEvent zoomed(EVT_VENDRAKE_ZOOM, GetId());
    zoomed.SetEventObject(this);
    zoomed.SetInt(m_zoom);
    ProcessWindowEvent(zoomed);
}

void CBrowserSheet::Zoom(int direction)
{
    SetZoom(direction ? vendrake::zoom::Step(m_zoom, direction) : vendrake::zoom::kDefault);
}

void CBrowserSheet::OpenFindBar()
{
    if (!m_pFindBar)
        m_pFindBar = new CFindBar(GetActivePage());
    MoveFindBar();
    m_pFindBar->Open();
}

// The bar goes with the page in front and searches it.
void CBrowserSheet::MoveFindBar()
{
    CBrowserBasePg* front = GetActivePage();
    if (!m_pFindBar || !front)
        return;
    if (m_pFindBarPage != front) {
        if (m_pFindBarPage)
            m_pFindBarPage->LendBar(nullptr);
        m_pFindBar->Reparent(front);
        m_pFindBarPage = front;
        front->LendBar(m_pFindBar);
    }
    m_pFindBar->Attach(front->m_browser.GetWebView());
}

void CBrowserSheet::PrintActivePage()
{
    CBrowserBasePg* page = GetActivePage();
    if (!page)
        return;
    page->m_browser.Print();
}

void CBrowserSheet::Resize(const wxRect& rect)
{
    const int right = rect.GetRight() + 1;
    const int bottom = rect.GetBottom() + 1;
    // The sheet is its own tab strip. Its own client origin is its top-left corner; the
    // view places it after this.
    // A window being made, or made tiny, may be smaller than the margins.
    SetSize(0, 0, std::max(0, right - kSheetMargin), std::max(0, bottom - kSheetMargin));
}

void CBrowserSheet::SetAddressSet(vendrake::AddressSet set, bool searchAgain)
{
    if (set == m_addressSet)
        return;
    m_addressSet = set;
    for (CBrowserBasePg* page : m_pages)
        page->SetAddressSet(set);
    vendrake::eventlog::Write("addresses: " + std::string(vendrake::AddressSetName(set)));
    if (m_lastSearch && searchAgain)
        Search(*m_lastSearch);
}

void CBrowserSheet::SetFilters(const vendrake::SearchFilters& filters)
{
    m_filters = filters;
}

void CBrowserSheet::Search(const vendrake::SearchRequest& request)
{
    m_lastSearch = request;
    // The page being printed stays as the person chose it to print.
    m_bSearchHeld = PrintRunOpen();
    if (m_bSearchHeld) {
        vendrake::eventlog::Write("search waits for a print run");
        return;
    }
    vendrake::eventlog::Write("search begun");
    for (CBrowserBasePg* page : m_pages)
        page->SetFilters(m_filters);
    // The pages whose dialogs were dismissed are left: their marks and what they asked go.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (!m_dismissed[i].empty()) {
            m_dismissed[i].clear();
            m_marks->ShowTitle(i, m_pages[i]->GetPageTitle(), false);
        }
    const wxBusyCursor wait;
    const int selection = GetSelection();
    const size_t front = selection == wxNOT_FOUND ? 0 : size_t(selection);
    if (front >= m_pages.size())
        return;
    auto load = [request](CBrowserBasePg* page) {
        return [page, request] {
            try {
                page->NavigateToSearch(request.domain, request.keywords);
            } catch (const std::exception&) {
                // A page without a browser has nothing to load.
            }
        };
    };
    m_marks->ExpectLoads();
    std::vector<std::pair<size_t, CLoadOrder::Load>> behind;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (i != front)
            behind.emplace_back(i, load(m_pages[i]));
    m_group->LoadSearch(front, load(m_pages[front]), std::move(behind));
    vendrake::eventlog::Write("search returned");
}

void CBrowserSheet::Warm(const vendrake::SearchRequest& request)
{
    std::vector<std::string> addresses;
    for (CBrowserBasePg* page : m_pages)
        addresses.push_back(page->GetSearchUrl(request.domain, request.keywords));
    m_group->Warm(addresses);
}

void CBrowserSheet::OnPageLoading(wxCommandEvent& event)
{
    // The tab's title stays as it is; the mark beside it tells which pages are coming,
    // and which could not be loaded. The next load takes that mark away.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] != event.GetEventObject())
            continue;
        const CExplorer1& browser = m_pages[i]->m_browser;
        const bool failed = !event.GetInt() && browser.ShowsErrorPage();
        if (event.GetInt())
            m_marks->Show(i, CTabMarks::Mark::Busy);
        else if (failed)
            m_marks->Show(i, CTabMarks::Mark::Failed, FailureTip(browser));
        else
            m_marks->Show(i, CTabMarks::Mark::None);
    }
}

std::string CBrowserSheet::GetTabTip(size_t index) const
{
    return m_marks->Tip(index);
}

void CBrowserSheet::OnStopUnresponsive(wxCommandEvent&)
{
    // The group knows which of its pages hangs the process they share.
    m_group->StopUnresponsive();
}

void CBrowserSheet::OnDialogDismissed(wxCommandEvent& event)
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == event.GetEventObject()) {
            m_dismissed[i] = event.GetString().utf8_string();
            m_marks->ShowTitle(i, m_pages[i]->GetPageTitle(), true);
        }
}

bool CBrowserSheet::PrintRunOpen() const
{
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const CBrowserBasePg* page) { return page->m_browser.Printing(); });
}

void CBrowserSheet::OnPrintEnded(wxCommandEvent&)
{
    if (PrintRunOpen())
        return;
    const bool search = std::exchange(m_bSearchHeld, false);
    if (m_heldTabs) {
        const auto [tabs, again] = *std::exchange(m_heldTabs, std::nullopt);
        if (!(tabs == m_tabs)) {
            SetTabs(tabs, again || search);
            return;
        }
    }
    if (search && m_lastSearch)
        Search(*m_lastSearch);
}

void CBrowserSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (event.GetSelection() >= 0)
        m_group->BringToFront(size_t(event.GetSelection()));
    if (m_pFindBar && m_pFindBar->IsShown())
        CallAfter([this] {
            MoveFindBar();
            if (m_pFindBar)
                m_pFindBar->GetParent()->SendSizeEvent();
        });
    const int i = event.GetSelection();
    if (i < 0 || size_t(i) >= m_pages.size() || m_dismissed[size_t(i)].empty())
        return;
    // Seen now: the mark goes, and the status bar says what the page wanted.
    m_marks->ShowTitle(size_t(i), m_pages[size_t(i)]->GetPageTitle(), false);
    wxCommandEvent status(EVT_VENDRAKE_STATUS);
    status.SetEventObject(m_pages[size_t(i)]);
    status.SetInt(1);
    status.SetString(
        wxString::Format(_("The page asked, while behind other tabs: %s"), wxString::FromUTF8(m_dismissed[size_t(i)])));
    m_dismissed[size_t(i)].clear();
    m_pages[size_t(i)]->ProcessWindowEvent(status);
}

bool CBrowserSheet::IsPageBusy(size_t index) const
{
    return m_marks->Shown(index) == CTabMarks::Mark::Busy;
}

bool CBrowserSheet::IsPageFailed(size_t index) const
{
    return m_marks->Shown(index) == CTabMarks::Mark::Failed;
}

void CBrowserSheet::OnActiveBrowser(void (CExplorer1::*command)())
{
    try {
        if (CBrowserBasePg* page = GetActivePage())
            (page->m_browser.*command)();
    } catch (const std::exception&) {
        // A command the browser cannot follow has no effect and shows nothing.
    }
}

void CBrowserSheet::GoBack()
{
    OnActiveBrowser(&CExplorer1::GoBack);
}
void CBrowserSheet::GoForward()
{
    OnActiveBrowser(&CExplorer1::GoForward);
}
void CBrowserSheet::Refresh()
{
    OnActiveBrowser(&CExplorer1::Refresh);
}
void CBrowserSheet::Stop()
{
    OnActiveBrowser(&CExplorer1::Stop);
}

CBrowserBasePg* CBrowserSheet::GetActivePage() const
{
    const int selection = GetSelection();
    return selection == wxNOT_FOUND ? nullptr : GetResultPage(size_t(selection));
}

CBrowserBasePg* CBrowserSheet::GetResultPage(size_t index) const
{
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

bool CBrowserSheet::OpenInSiteTab(std::size_t site, const std::string& address)
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const auto* page = dynamic_cast<const CComparePg*>(m_pages[i]);
        if (!page || page->GetSite() != site)
            continue;
        SetSelection(i);
        m_pages[i]->m_browser.Navigate2(address);
        return true;
    }
    return false;
}
