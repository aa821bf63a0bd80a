#pragma once
// The search form: a band with the site list, the keyword box and the Search button,
// above the result sheet, which follows every resize.

#include "CKeywordOffer.h"
#include "SearchRequest.h"

#include <wx/panel.h>

#include <cstddef>
#include <string>
#include <optional>
#include <vector>

// A search went out from the form: GetInt() is its site (the index in g_sites),
// GetString() its keywords, trimmed. Handled by the main frame, which remembers them.
wxDECLARE_EVENT(EVT_VENDRAKE_SEARCHED, wxCommandEvent);
// The person deleted keywords (the event's string) from the list the keyword box offers.
wxDECLARE_EVENT(EVT_VENDRAKE_FORGET_KEYWORDS, wxCommandEvent);

class CBrowserSheet;
class CFilterBand;
class CTogetherView;
class wxArrayString;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class CVendrakeView : public wxPanel {
public:
    static constexpr int kMinBandHeight = 35;
    // Far longer than any search. GTK's own limit (65,535) would cut a longer paste
    // without a word; this one is the program's, and reaching it is said in the status bar.
    static constexpr unsigned long kMaxKeywordLength = 10000;

    explicit CVendrakeView(wxWindow* parent);

    // Fills the site list with the sixteen sites, "United States" selected. Runs at
    // start-up and again on File New and File Open.
    void OnInitialUpdate();

    // Shows `site` in the site list.
    void SelectSite(std::size_t site);
    // The keywords the box offers as the person types, newest first.
    void OfferKeywords(const wxArrayString& keywords);
    // Puts `keywords` in the box and searches them, as typing them and Enter would.
    void SearchFor(const std::string& keywords);

    void OnSearch();
    void OnGoBack();
    void OnGoForward();
    void OnGoRefresh();
    void OnGoStop();
    void OnUpdateGoBack(wxUpdateUIEvent& event);
    void OnUpdateGoForward(wxUpdateUIEvent& event);

    CBrowserSheet* GetSheet() const { return m_pSheet; }
    CFilterBand* GetFilterBand() const { return m_pFilters; }
    // Shown between the filters and the sheet while sites are compared.
    CTogetherView* GetTogether() const { return m_pTogether; }
    wxChoice* GetSiteList() const { return m_cmbSite; }
    wxTextCtrl* GetKeywordBox() const { return m_pKeywords; }
    wxButton* GetSearchButton() const { return m_pSearch; }
    // The band's controls from left to right, labels included.
    std::vector<wxWindow*> GetBandControls() const;
    int GetBandHeight() const { return m_bandHeight; }

    // What the form holds for a search, read from its controls.
    vendrake::SearchInput GetSearchInput() const;
    // Opens the connections of the search the form would send now, ahead of Enter.
    void Warm();
    // The item data of the site at `position` in the list: its row of g_sites; negative
    // on a list error.
    long GetSiteItemData(int position) const;

private:
    // Says why nothing was searched, in a box; the control it names gets the focus.
    void Refuse(const char* message, vendrake::SearchRefusal::Control focus);
    static void NameForScreenReaders(wxStaticText* label, wxWindow* control);
    void LayOutBand();
    void OnSize(wxSizeEvent& event);
    // The compared sites' listings, as their tabs have read them, to the Together view.
    void ShowTogether();

    CBrowserSheet* m_pSheet = nullptr;
    CFilterBand* m_pFilters = nullptr;
    CTogetherView* m_pTogether = nullptr;
    wxChoice* m_cmbSite = nullptr;
    wxTextCtrl* m_pKeywords = nullptr;
    wxButton* m_pSearch = nullptr;
    wxStaticText* m_pSiteLabel = nullptr;
    wxStaticText* m_pShopLabel = nullptr;
    wxBoxSizer* m_pBand = nullptr; // the band's row of controls
    std::optional<CKeywordOffer> m_keywordOffer;
    int m_bandHeight = kMinBandHeight;
};
