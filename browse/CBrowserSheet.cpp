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
// What the tooltip of a failed tab says: the reason the error page gives, and where.
std::string FailureTip(const CExplorer1& browser)
{
    const std::string reason =
        browser.FailReason().empty() ? vendrake::Tr(N_("The page could not be loaded.")) : browser.FailReason();
    return reason + "\n" + vendrake::Abbreviate(browser.FailedAddress(), CExplorer1::kShownAddress);
}
} // namespace

CBrowserSheet::CBrowserSheet()
    : m_mouse({.back = [this] { GoBack(); },
               .forward = [this] { GoForward(); },
               .zoom = [this](int direction) { Zoom(direction); }})
    , m_zoom(vendrake::zoom::kDefault)
{
}

// The views outlive the sheet's own members (the notebook destroys its pages after this),
// and a view stopped on its way out still reports its load.
CBrowserSheet::~CBrowserSheet()
{
    for (const Tab& tab : m_tabList)
        m_mouse.Forget(tab.page->Browser().GetWebView());
}

bool CBrowserSheet::Create(wxWindow* parent, wxWindowID id)
{
    if (!wxNotebook::Create(parent, id))
        return false;
    m_style.emplace(*this, kPageMargin - kSheetMargin);
    m_marks.emplace(*this);
    Bind(EVT_VENDRAKE_PAGE_LOADING, &CBrowserSheet::OnPageLoading, this);
    Bind(EVT_VENDRAKE_STOP_UNRESPONSIVE, &CBrowserSheet::OnStopUnresponsive, this);
    Bind(EVT_VENDRAKE_DIALOG_DISMISSED, &CBrowserSheet::OnDialogDismissed, this);
    Bind(EVT_VENDRAKE_PRINT_ENDED, &CBrowserSheet::OnPrintEnded, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CBrowserSheet::OnPageChanged, this);

    // The pages share one web process, which the group owns.
    m_group = std::make_shared<CWebProcessGroup>();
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
        m_style->NameInMenu(page.get(), page->GetPageTitle());
        m_mouse.Watch(page->Browser().GetWebView());
        webkit_web_view_set_zoom_level(page->Browser().GetWebView(), m_zoom / 100.0);
        m_tabList.push_back({.page = page.release(), .key = std::move(key), .dismissed = {}});
    }
}

void CBrowserSheet::DestroyPages()
{
    if (m_pFindBarPage)
        m_pFindBarPage->LendBar(nullptr);
    // The find bar is a child of its page and goes with it.
    m_pFindBar = nullptr;
    m_pFindBarPage = nullptr;
    for (const Tab& tab : m_tabList)
        m_mouse.Forget(tab.page->Browser().GetWebView());
    m_tabList.clear();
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
    if (!SelectTabKey(front) && !m_tabList.empty())
        SetSelection(0);
    vendrake::eventlog::Write("tabs: " + std::to_string(m_tabList.size()));
    wxCommandEvent changed(EVT_VENDRAKE_TABS_CHANGED, GetId());
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
    if (m_lastSearch && searchAgain)
        Search(*m_lastSearch);
}

std::string CBrowserSheet::GetFrontTabKey() const
{
    const int selection = GetSelection();
    return selection == wxNOT_FOUND || size_t(selection) >= m_tabList.size() ? std::string()
                                                                             : m_tabList[size_t(selection)].key;
}

bool CBrowserSheet::SelectTabKey(const std::string& key)
{
    const auto it = std::find_if(m_tabList.begin(), m_tabList.end(), [&](const Tab& tab) { return tab.key == key; });
    if (key.empty() || it == m_tabList.end())
        return false;
    SetSelection(IndexOf(*it));
    return true;
}

void CBrowserSheet::SetZoom(int percent)
{
    m_zoom = vendrake::zoom::Clamp(percent);
    for (const Tab& tab : m_tabList)
        webkit_web_view_set_zoom_level(tab.page->Browser().GetWebView(), m_zoom / 100.0);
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
    m_pFindBar->Attach(front->Browser().GetWebView());
}

void CBrowserSheet::PrintActivePage()
{
    CBrowserBasePg* page = GetActivePage();
    if (!page)
        return;
    page->Browser().Print();
}

wxSizerFlags CBrowserSheet::PlaceFlags()
{
    return wxSizerFlags(1).Expand().Border(wxRIGHT | wxBOTTOM, kSheetMargin);
}

void CBrowserSheet::SetAddressSet(vendrake::AddressSet set, bool searchAgain)
{
    if (set == m_addressSet)
        return;
    m_addressSet = set;
    for (const Tab& tab : m_tabList)
        tab.page->SetAddressSet(set);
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
    for (Tab& tab : m_tabList) {
        tab.page->SetFilters(m_filters);
        // The pages whose dialogs were dismissed are left: their marks and what they asked go.
        if (!tab.dismissed.empty()) {
            tab.dismissed.clear();
            m_marks->ShowTitle(IndexOf(tab), tab.page->GetPageTitle(), false);
        }
    }
    const wxBusyCursor wait;
    const int selection = GetSelection();
    const size_t front = selection == wxNOT_FOUND ? 0 : size_t(selection);
    if (front >= m_tabList.size())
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
    for (const Tab& tab : m_tabList)
        if (IndexOf(tab) != front)
            behind.emplace_back(IndexOf(tab), load(tab.page));
    m_group->LoadSearch(front, load(m_tabList[front].page), std::move(behind));
    vendrake::eventlog::Write("search returned");
}

void CBrowserSheet::Warm(const vendrake::SearchRequest& request)
{
    std::vector<std::string> addresses;
    for (const Tab& tab : m_tabList)
        addresses.push_back(tab.page->GetSearchUrl(request.domain, request.keywords));
    m_group->Warm(addresses);
}

void CBrowserSheet::OnPageLoading(wxCommandEvent& event)
{
    // The tab's title stays as it is; the mark beside it tells which pages are coming,
    // and which could not be loaded. The next load takes that mark away.
    const Tab* tab = TabOf(event);
    if (!tab)
        return;
    const size_t i = IndexOf(*tab);
    const CExplorer1& browser = tab->page->Browser();
    if (event.GetInt())
        m_marks->Show(i, CTabMarks::Mark::Busy);
    else if (browser.ShowsErrorPage())
        m_marks->Show(i, CTabMarks::Mark::Failed, FailureTip(browser));
    else
        m_marks->Show(i, CTabMarks::Mark::None);
}

CBrowserSheet::Tab* CBrowserSheet::TabOf(const wxEvent& event)
{
    const auto it = std::find_if(m_tabList.begin(), m_tabList.end(),
                                 [&](const Tab& tab) { return tab.page == event.GetEventObject(); });
    return it == m_tabList.end() ? nullptr : &*it;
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
    if (Tab* tab = TabOf(event)) {
        tab->dismissed = event.GetString().utf8_string();
        m_marks->ShowTitle(IndexOf(*tab), tab->page->GetPageTitle(), true);
    }
}

bool CBrowserSheet::PrintRunOpen() const
{
    return std::any_of(m_tabList.begin(), m_tabList.end(),
                       [](const Tab& tab) { return tab.page->Browser().Printing(); });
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
    if (i < 0 || size_t(i) >= m_tabList.size() || m_tabList[size_t(i)].dismissed.empty())
        return;
    Tab& tab = m_tabList[size_t(i)];
    // Seen now: the mark goes, and the status bar says what the page wanted.
    m_marks->ShowTitle(size_t(i), tab.page->GetPageTitle(), false);
    wxCommandEvent status(EVT_VENDRAKE_STATUS);
    status.SetEventObject(tab.page);
    status.SetInt(1);
    status.SetString(
        wxString::Format(_("The page asked, while behind other tabs: %s"), wxString::FromUTF8(tab.dismissed)));
    tab.dismissed.clear();
    tab.page->ProcessWindowEvent(status);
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
            (page->Browser().*command)();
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
    return index < m_tabList.size() ? m_tabList[index].page : nullptr;
}

bool CBrowserSheet::OpenInSiteTab(std::size_t site, const std::string& address)
{
    for (size_t i = 0; i < m_tabList.size(); ++i) {
        const auto* page = dynamic_cast<const CComparePg*>(m_tabList[i].page);
        if (!page || page->GetSite() != site)
            continue;
        SetSelection(i);
        m_tabList[i].page->Browser().Navigate2(address);
        return true;
    }
    return false;
}
