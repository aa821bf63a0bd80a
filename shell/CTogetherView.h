#pragma once
// Compare Sites' "Together" view: the listings of every compared site in one table,
// cheapest first by price + shipping in the person's currency, at the European Central
// Bank's rates. Without rates for every site's currency each site's rows keep their own
// currency, are not sorted across sites, and the view says why. A row opens its listing
// in its site's tab, which stays one click away.

#include "CRatesKeeper.h"
#include "Listings.h"
#include "TogetherList.h"

#include <wx/panel.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class wxChoice;
class wxDataViewListCtrl;
class wxStaticText;

class CTogetherView : public wxPanel {
public:
    // Opens the listing at an address in the tab of a site (index into g_sites).
    using Open = std::function<void(std::size_t site, const std::string& address)>;
    // A compared site, and its page's listings once read.
    using Pages = std::vector<std::pair<std::size_t, std::optional<vendrake::ListingPage>>>;

    static constexpr const char* kListName = "together";
    static constexpr const char* kCurrencyName = "together-currency";

    CTogetherView(wxWindow* parent, Open open, std::string ratesPath = CRatesKeeper::DefaultPath());

    // The pages of the compared sites, in their tabs' order; a search shows them with no
    // listings at first. The rates are fetched, when due, while the view is shown.
    void SetPages(Pages pages);

    // The person's currency, a code of PersonCurrencies; another is ignored. Chosen: the
    // person picked it (in the view or the settings), else it follows the locale.
    void SetCurrency(std::string_view code, bool chosen);
    std::string_view GetCurrency() const { return m_currency; }
    bool CurrencyChosen() const { return m_bChosen; }

    // What the view says above its table: the rates' date, or why prices are not converted.
    wxString GetNote() const;
    // The table itself, and its cells as shown.
    wxDataViewListCtrl* GetTable() const { return m_pList; }
    std::vector<std::vector<wxString>> GetRows() const;
    const vendrake::TogetherList& GetList() const { return m_list; }
    const CRatesKeeper& GetRates() const { return m_rates; }

private:
    void Fill();
    void SayState(std::size_t read, std::size_t total);

    Open m_open;
    CRatesKeeper m_rates;
    Pages m_pages;
    std::string_view m_currency;
    bool m_bChosen = false;
    vendrake::TogetherList m_list;
    wxStaticText* m_pNote = nullptr;
    wxChoice* m_pCurrency = nullptr;
    wxDataViewListCtrl* m_pList = nullptr;
};
