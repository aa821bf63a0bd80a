#pragma once
// The tabbed container of the nine result pages. It lays itself out inside a rectangle
// it is given, fans a search out to every page and runs the navigation commands on the
// page in front.

#include "AddressSets.h"
#include "CLoadOrder.h"
#include "SearchRequest.h"

#include <wx/notebook.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CBrowserBasePg;
class CServicePg;
class CExplorer1;
class CFindBar;
class CWebProcessGroup;

class CBrowserSheet : public wxNotebook, public vendrake::ISearchSheet {
public:
    CBrowserSheet();
    ~CBrowserSheet() override;

    // Creates the sheet as a child of `parent` with the nine pages in tab order, each
    // showing the start page, and "Regular Search" in front.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Uses the rectangle's right and bottom edges only: the sheet ends 4 pixels and the
    // page in front 8 pixels inside them.
    void Resize(const wxRect& rect);

    // Sends every page to its result for `domain` and `keywords`; returns at once. The
    // page in front loads first, the others once it is ready (CLoadOrder).
    void Search(std::string domain, std::string keywords) override;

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

    // Prints the page in front through the print dialog.
    void PrintActivePage();
    // Whether the tab at `index` shows its busy mark.
    bool IsPageBusy(size_t index) const;
    // Whether the tab at `index` shows the mark of a page that failed to load; its
    // tooltip then says why (GetTabTip), until the page loads again.
    bool IsPageFailed(size_t index) const;
    std::string GetTabTip(size_t index) const;
    CBrowserBasePg* GetResultPage(size_t index) const;
    // The owner of the web process the nine pages share.
    CWebProcessGroup& ProcessGroup() const { return *m_group; }
    // The mark a tab gets in front of its title while a dismissed dialog is unseen.
    static constexpr const char* kDialogMark = "! ";

    // The search core's view of the sheet.
    int GetSearchPageCount() const override;
    vendrake::ISearchPage& GetSearchPage(int position) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    static int OnMouseButton(struct _GtkWidget* view, struct _GdkEventButton* event, CBrowserSheet* self);
    static int OnScroll(struct _GtkWidget* view, struct _GdkEventScroll* event, CBrowserSheet* self);
    void MoveFindBar();
    void OnPageLoading(wxCommandEvent& event);
    void OnStopUnresponsive(wxCommandEvent& event);
    void OnDialogDismissed(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnActiveBrowser(void (CExplorer1::*command)());
    void SetTabTip(size_t index, const std::string& text);

    std::shared_ptr<CWebProcessGroup> m_group; // with the pages' browsers, which may outlive the sheet
    std::vector<CServicePg*> m_pages;          // tab order; the windows belong to the notebook
    std::vector<std::string> m_dismissed;      // per tab: the message of an unseen dismissed dialog
    CFindBar* m_pFindBar = nullptr;            // a child of the page it is on
    CBrowserBasePg* m_pFindBarPage = nullptr;
    CLoadOrder m_loads;
    int m_zoom;
    vendrake::AddressSet m_addressSet = vendrake::kDefaultAddressSet;
    std::optional<std::pair<std::string, std::string>> m_lastSearch; // domain, keywords
};
