#pragma once
// One result tab: its service's description in blue above a web view that fills the
// rest of the page. The derived page of each service supplies the address rule.

#include "AddressSets.h"
#include "CExplorer1.h"

#include <wx/panel.h>

#include <memory>
#include <string>

class CPageDialog;
class CWebProcessGroup;
class wxBoxSizer;
class wxInfoBar;
class wxStaticText;

class CBrowserBasePg : public wxPanel {
public:
    enum { IDC_EXPLORER1 = 1000, IDC_DESCRIPTION = 1005 };

    explicit CBrowserBasePg(const wxString& title);

    // Creates the page window, its label and its browser, then shows the start page. The
    // browser's view comes from `group`, whose web process it shares.
    bool Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group);

    const wxString& GetPageTitle() const { return m_strTitle; }
    // The text above the browser, as written.
    const wxString& GetDescription() const { return m_strDescription; }
    CExplorer1& Browser() { return m_browser; }
    const CExplorer1& Browser() const { return m_browser; }
    // Whether the browser has a page to go back, or forward, to: kept from the engine's
    // history, read by the view's Back and Forward rules. Written only by the page.
    bool m_bCanGoForward = false;
    bool m_bCanGoBack = false;
    // Whether the page shows its "not responding" bar.
    bool OffersToStop() const;
    // The question the page asks in the tab, as shown ("" when it asks none).
    wxString GetQuestion() const;
    // Who asks it ("<host> says:"), while it is asked.
    wxString GetQuestionSite() const;
    // The bar's "Stop the page" button.
    void OnStopNotResponding();
    // A bar (the find bar) that stands above the browser while it is shown and lent to
    // this page; nullptr takes it back.
    void LendBar(wxWindow* bar);
    // A band of the page's own that stands above the browser, and its bars, while shown.
    void SetBand(wxWindow* band);

    virtual void NavigateToSearch(std::string domain, std::string keywords);
    void ShowStartPage();
    virtual std::string GetSearchUrl(std::string domain, std::string keywords) const = 0;
    // The set of addresses the page requests, where it has more than one.
    virtual void SetAddressSet(vendrake::AddressSet) { }
    // The filters of the search the page is sent to next, where it takes them.
    virtual void SetFilters(const vendrake::SearchFilters&) { }
    // Shows `text` above the browser, as written (an "&" is not a mnemonic).
    void SetDescription(const wxString& text);

protected:
    // The page has loaded `uri` (an error page too: see CExplorer1::ShowsErrorPage).
    virtual void OnPageLoaded(const std::string& /*uri*/) { }
    void OnSize(wxSizeEvent& event);
    void CommandStateChangeExplorer1(long command, bool enable);
    void OnResponsivenessChanged(bool responsive);

private:
    // The description in its row at the top, the browser below it filling the rest, and
    // the page's bars between them while they are shown.
    void CreateLayout();
    // A description cut short by the page's width shows whole as its tooltip.
    void TipCutDescription();
    // Puts `bar` (or nothing) in `slot`, a place above the browser.
    void PutInSlot(wxBoxSizer* slot, wxWindow* bar);

    CExplorer1 m_browser;
    wxString m_strTitle;
    wxString m_strDescription;
    wxStaticText* m_pDescription = nullptr;
    wxInfoBar* m_pNotResponding = nullptr;
    CPageDialog* m_pQuestion = nullptr;
    // The places of the page's own band and of a lent bar, in their order above the browser.
    wxBoxSizer* m_pBandSlot = nullptr;
    wxBoxSizer* m_pLentSlot = nullptr;
};
