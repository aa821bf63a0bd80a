#pragma once
// The band of search filters below the search form: a price range, the condition, Buy It
// Now only and items in the site's country. Set once, they apply to every tab of a search
// that searches eBay. While the classic addresses are in use, which take no filters, the
// band keeps what was set, stands disabled and says so.

#include "SearchFilters.h"

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CFilterBand : public wxPanel {
public:
    explicit CFilterBand(wxWindow* parent);

    // The filters as the controls hold them; the prices as typed.
    vendrake::SearchFilters GetFilters() const;
    void SetFilters(const vendrake::SearchFilters& filters);
    // Whether the filters apply to the next search.
    void SetApplies(bool applies);
    // The height the band needs at `width`: its controls wrap onto a second row in a
    // narrow window.
    int HeightFor(int width);
    // Gives the focus to the lowest price, for a price that cannot be searched.
    void FocusPrice();

    wxTextCtrl* GetPriceFrom() const { return m_pPriceFrom; }
    wxTextCtrl* GetPriceTo() const { return m_pPriceTo; }
    wxChoice* GetCondition() const { return m_pCondition; }
    wxCheckBox* GetBuyItNow() const { return m_pBuyItNow; }
    wxCheckBox* GetInSiteCountry() const { return m_pInSiteCountry; }
    wxStaticText* GetState() const { return m_pState; }

private:
    void ShowState();

    wxTextCtrl* m_pPriceFrom = nullptr;
    wxTextCtrl* m_pPriceTo = nullptr;
    wxChoice* m_pCondition = nullptr;
    wxCheckBox* m_pBuyItNow = nullptr;
    wxCheckBox* m_pInSiteCountry = nullptr;
    wxButton* m_pClear = nullptr;
    wxStaticText* m_pState = nullptr;
    bool m_bApplies = true;
};
