#pragma once
// The tabbed container of the result pages: the nine services, or those chosen, and the
// person's own searches; or one page per compared site. It lays itself out inside a
// rectangle it is given, carries a search request out on every page and runs the navigation
// commands on the page in front.

#include "AddressSets.h"
#include "CSheetMouse.h"
#include "CSheetStyle.h"
#include "CTabMarks.h"
#include "SearchRequest.h"
#include "SheetTabs.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBrowserBasePg;
class CExplorer1;
class CFindBar;
class CWebProcessGroup;

class CBrowserSheet : public wxNotebook {
public:
    // The sheet ends kSheetMargin pixels, and the page in front kPageMargin pixels, inside
    // the right and bottom edges of the room it is given.
    static constexpr int kSheetMargin = 4;
    static constexpr int kPageMargin = 8;

    CBrowserSheet();
    ~CBrowserSheet() override;

    // Creates the sheet as a child of `parent` with the nine pages in tab order, each
    // showing the start page, and "Regular Search" in front.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Shows these tabs in place of those shown: a tab that is not shown has no page and
    // loads nothing. The tab in front stays in front where it is still shown; the last
    // search, if any, is searched again on the new tabs unless another search is about
    // to follow.
    // While a page's print run is open (CExplorer1::Printing), the change waits until it
    // is over, and GetTabs already gives the tabs asked for.
    void SetTabs(const SheetTabs& tabs, bool searchAgain = true);
    const SheetTabs& GetTabs() const { return m_heldTabs ? m_heldTabs->first : m_tabs; }
    // The tab in front by a name that outlasts the run ("" without pages), and the tab of
    // that name brought to the front (false when no tab has it).
    std::string GetFrontTabKey() const;
    bool SelectTabKey(const std::string& key);

    // The sheet's place in its parent's sizer: it takes the room left, and ends
    // kSheetMargin pixels inside its right and bottom edges.
    static wxSizerFlags PlaceFlags();

    // Sends every page to its result for the request; returns at once. The page in front
    // loads first, the others as the web process group lets them. A page that cannot load
    // leaves the others to theirs. While a page's print run is open, the search waits
    // until it is over.
    void Search(const vendrake::SearchRequest& request);
    // The person is about to search `request`: its pages' connections are opened now.
    void Warm(const vendrake::SearchRequest& request);

    // On the page in front; a failure of the browser is discarded.
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

    CBrowserBasePg* GetActivePage() const;

    // The find bar, on the page in front.
    void OpenFindBar();
    CFindBar* GetFindBar() const { return m_pFindBar; }

    // The zoom of all nine pages, in percent: they show one search alike.
    void SetZoom(int percent);
    int GetZoom() const { return m_zoom; }
    // One step up (positive) or down (negative); 0 is back to 100%.
    void Zoom(int direction);

    // The set of addresses the pages request. A change searches the last search again,
    // unless another search is about to follow.
    void SetAddressSet(vendrake::AddressSet set, bool searchAgain = true);
    vendrake::AddressSet GetAddressSet() const { return m_addressSet; }
    // The filters of the searches from now on, for the pages that search eBay.
    void SetFilters(const vendrake::SearchFilters& filters);

    // Prints the page in front through the print dialog.
    void PrintActivePage();
    // Whether the tab at `index` shows its busy mark.
    bool IsPageBusy(size_t index) const;
    // Whether the tab at `index` shows the mark of a page that failed to load; its
    // tooltip then says why (GetTabTip), until the page loads again.
    bool IsPageFailed(size_t index) const;
    std::string GetTabTip(size_t index) const;
    CBrowserBasePg* GetResultPage(size_t index) const;
    // While sites are compared: brings the tab of `site` (index into g_sites) to the
    // front and loads `address` there. False when no tab shows that site.
    bool OpenInSiteTab(std::size_t site, const std::string& address);
    // The owner of the web process the pages share.
    CWebProcessGroup& ProcessGroup() const { return *m_group; }

private:
    // One tab: its page (a window of the notebook's), its name in the settings, and the
    // message of a dialog its page dismissed while behind other tabs, until it is seen.
    struct Tab {
        CBrowserBasePg* page;
        std::string key;
        std::string dismissed;
    };

    // The tab of the page that sent `event`, or nullptr.
    Tab* TabOf(const wxEvent& event);
    size_t IndexOf(const Tab& tab) const { return size_t(&tab - m_tabList.data()); }
    void MoveFindBar();
    void OnPageLoading(wxCommandEvent& event);
    void OnStopUnresponsive(wxCommandEvent& event);
    void OnDialogDismissed(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnPrintEnded(wxCommandEvent& event);
    bool PrintRunOpen() const;
    void OnActiveBrowser(void (CExplorer1::*command)());
    void CreatePages();
    void DestroyPages();

    std::shared_ptr<CWebProcessGroup> m_group; // with the pages' browsers, which may outlive the sheet
    SheetTabs m_tabs;
    std::vector<Tab> m_tabList;     // in tab order
    CFindBar* m_pFindBar = nullptr; // a child of the page it is on
    CBrowserBasePg* m_pFindBarPage = nullptr;
    // Once the notebook is created.
    std::optional<CSheetStyle> m_style;
    std::optional<CTabMarks> m_marks;
    CSheetMouse m_mouse;
    int m_zoom;
    vendrake::AddressSet m_addressSet = vendrake::kDefaultAddressSet;
    vendrake::SearchFilters m_filters;
    std::optional<vendrake::SearchRequest> m_lastSearch;
    // What waits for a print run: tabs to show (and whether to search again), a search.
    std::optional<std::pair<SheetTabs, bool>> m_heldTabs;
    bool m_bSearchHeld = false;
};
