#include "CTogetherView.h"

#include "AccessibleName.h"
#include "MoneyText.h"
#include "PersonCurrency.h"
#include "SiteTable.h"

#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

enum Column { kSite, kTitle, kPrice, kConverted, kColumns };
constexpr int kMinTitleWidth = 200;

wxString Shown(const vendrake::Date& date)
{
    return wxString::FromUTF8(vendrake::FormatDate(date));
}

wxString Code(std::string_view code)
{
    return wxString::FromUTF8(std::string(code));
}

} // namespace

CTogetherView::CTogetherView(wxWindow* parent, Open open, std::string ratesPath)
    : wxPanel(parent, wxID_ANY)
    , m_open(std::move(open))
    , m_rates(std::move(ratesPath), [this] { Fill(); })
    , m_currency(vendrake::PersonCurrencies().front())
{
    m_pNote = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    auto* label = new wxStaticText(this, wxID_ANY, _("&Your currency:"));
    m_pCurrency = new wxChoice(this, wxID_ANY);
    m_pCurrency->SetName(kCurrencyName);
    for (const std::string_view code : vendrake::PersonCurrencies())
        m_pCurrency->Append(Code(code));
    vendrake::LabelForControl(*label, *m_pCurrency);

    m_pList = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxDV_SINGLE | wxDV_ROW_LINES | wxBORDER_THEME);
    m_pList->SetName(kListName);
    m_pList->AppendTextColumn(_("Site"), wxDATAVIEW_CELL_INERT, FromDIP(150));
    m_pList->AppendTextColumn(_("Title"), wxDATAVIEW_CELL_INERT, FromDIP(420));
    m_pList->AppendTextColumn(_("Price + shipping"), wxDATAVIEW_CELL_INERT, FromDIP(140), wxALIGN_RIGHT);
    m_pList->AppendTextColumn(wxString(), wxDATAVIEW_CELL_INERT, FromDIP(140), wxALIGN_RIGHT);
    vendrake::NameForScreenReaders(*m_pList, _("Together: the compared sites' listings, cheapest first"));

    const int gap = FromDIP(4);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_pNote, wxSizerFlags(1).CenterVertical().Border(wxRIGHT, 2 * gap));
    top->Add(label, wxSizerFlags().CenterVertical().Border(wxRIGHT, gap));
    top->Add(m_pCurrency, wxSizerFlags().CenterVertical());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, gap));
    column->Add(m_pList, wxSizerFlags(1).Expand().Border(wxALL, gap));
    SetSizer(column);

    m_pCurrency->Bind(wxEVT_CHOICE,
                      [this](wxCommandEvent& event) { SetCurrency(event.GetString().utf8_string(), true); });
    // The title takes the room the other columns leave: the last column would take it all.
    m_pList->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        int others = 0;
        for (unsigned column = 0; column < kColumns; ++column)
            if (column != kTitle)
                others += m_pList->GetColumn(column)->GetWidth();
        const int room = m_pList->GetClientSize().x - others - FromDIP(4);
        m_pList->GetColumn(kTitle)->SetWidth(std::max(FromDIP(kMinTitleWidth), room));
    });
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
        const int row = m_pList->ItemToRow(event.GetItem());
        if (row < 0 || std::size_t(row) >= m_list.rows.size())
            return;
        const vendrake::TogetherRow& chosen = m_list.rows[std::size_t(row)];
        m_open(chosen.site, vendrake::ItemAddress(chosen.site, chosen.itemNumber));
    });
    SetCurrency(m_currency, false);
}

void CTogetherView::SetPages(Pages pages)
{
    m_pages = std::move(pages);
    if (std::any_of(m_pages.begin(), m_pages.end(), [](const auto& page) { return page.second.has_value(); }) ||
        IsShown())
        m_rates.Want();
    Fill();
}

void CTogetherView::SetCurrency(std::string_view code, bool chosen)
{
    const std::string_view known = vendrake::FindPersonCurrency(code);
    if (known.empty())
        return;
    m_currency = known;
    m_bChosen = chosen;
    m_pCurrency->SetStringSelection(Code(known));
    Fill();
}

void CTogetherView::Fill()
{
    std::vector<std::pair<std::size_t, vendrake::ListingPage>> read;
    for (const auto& [site, page] : m_pages)
        if (page)
            read.emplace_back(site, *page);
    m_list = vendrake::ListTogether(read, m_currency, m_rates.Rates());

    m_pList->GetColumn(kConverted)->SetTitle(wxString::Format(_("In %s"), Code(m_currency)));
    m_pList->DeleteAllItems();
    for (const vendrake::TogetherRow& row : m_list.rows) {
        wxVector<wxVariant> cells;
        cells.push_back(wxGetTranslation(vendrake::g_sites[row.site].pszCountry));
        cells.push_back(wxString::FromUTF8(row.title));
        cells.push_back(ShownMoney(row.total));
        cells.push_back(row.converted ? ShownMoney(*row.converted) : wxString());
        m_pList->AppendItem(cells);
    }
    SayState(read.size(), m_pages.size());
}

void CTogetherView::SayState(std::size_t read, std::size_t total)
{
    wxString listings;
    if (read < total)
        listings = wxString::Format(_("Listings read on %zu of %zu sites."), read, total);
    else if (m_list.rows.empty())
        listings = _("No listing with a price and shipping could be read on the compared sites.");

    wxString rates;
    const auto& kept = m_rates.Rates();
    if (!kept && m_rates.Fetching())
        rates = _("Fetching the European Central Bank's exchange rates: until they come, each site's prices are in "
                  "its own currency.");
    else if (!kept)
        rates = _("No exchange rates: they could not be fetched. Each site's prices are in its own currency and "
                  "are not sorted across sites.");
    else if (!m_list.unconverted.empty()) {
        // The person's own currency first: without its rate no row is converted.
        const bool own = !vendrake::Convert({0, m_currency}, m_currency, *kept);
        rates = wxString::Format(_("The exchange rates of %s have no rate for %s: each site's prices are in its "
                                   "own currency and are not sorted across sites."),
                                 Shown(kept->day), Code(own ? m_currency : std::string_view(m_list.unconverted)));
    } else
        rates = wxString::Format(_("Cheapest first in %s, at the European Central Bank's rates of %s."),
                                 Code(m_currency), Shown(kept->day));

    const wxString note = listings.empty() ? rates : listings + " " + rates;
    m_pNote->SetLabelText(note);
    m_pNote->SetToolTip(note);
    Layout();
}

wxString CTogetherView::GetNote() const
{
    return m_pNote->GetLabelText();
}

std::vector<std::vector<wxString>> CTogetherView::GetRows() const
{
    std::vector<std::vector<wxString>> rows;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        std::vector<wxString>& cells = rows.emplace_back();
        for (unsigned column = 0; column < kColumns; ++column)
            cells.push_back(m_pList->GetTextValue(unsigned(row), column));
    }
    return rows;
}
