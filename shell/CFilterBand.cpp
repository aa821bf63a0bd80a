#include "CFilterBand.h"

#include "AccessibleName.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

namespace {
// In the order of vendrake::SearchFilters::Condition.
const char* const kConditions[] = {N_("Any condition"), N_("New items"), N_("Used items")};
constexpr int kPriceWidth = 40; // dialog units: seven digits and two decimals
constexpr int kGap = 4;         // dialog units between two groups of controls
} // namespace

CFilterBand::CFilterBand(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    const wxSize priceSize(ConvertDialogToPixels(wxSize(kPriceWidth, 0)).x, -1);
    auto* priceLabel = new wxStaticText(this, wxID_ANY, _("Price"));
    m_pPriceFrom = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, priceSize, wxTE_PROCESS_ENTER);
    auto* toLabel = new wxStaticText(this, wxID_ANY, _("to"));
    m_pPriceTo = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, priceSize, wxTE_PROCESS_ENTER);
    m_pCondition = new wxChoice(this, wxID_ANY);
    for (const char* condition : kConditions)
        m_pCondition->Append(wxGetTranslation(condition));
    m_pCondition->SetSelection(0);
    m_pBuyItNow = new wxCheckBox(this, wxID_ANY, _("Buy It Now only"));
    m_pInSiteCountry = new wxCheckBox(this, wxID_ANY, _("In the site's country"));
    m_pClear = new wxButton(this, wxID_ANY, _("Clear Filters"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_pClear->Hide();
    m_pState = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pState->SetFont(m_pState->GetFont().Bold());

    vendrake::LabelForControl(*priceLabel, *m_pPriceFrom);
    vendrake::NameForScreenReaders(*m_pPriceFrom, _("Lowest price"));
    vendrake::NameForScreenReaders(*m_pPriceTo, _("Highest price"));
    vendrake::NameForScreenReaders(*m_pCondition, _("Condition"));

    // Each group stays together on one row; the groups wrap in a narrow window.
    const int gap = ConvertDialogToPixels(wxSize(kGap, 0)).x;
    auto* price = new wxBoxSizer(wxHORIZONTAL);
    price->Add(priceLabel, wxSizerFlags().CenterVertical().Border(wxRIGHT, gap));
    price->Add(m_pPriceFrom, wxSizerFlags().CenterVertical());
    price->Add(toLabel, wxSizerFlags().CenterVertical().Border(wxLEFT | wxRIGHT, gap));
    price->Add(m_pPriceTo, wxSizerFlags().CenterVertical());
    auto* band = new wxWrapSizer(wxHORIZONTAL);
    const wxSizerFlags item = wxSizerFlags().CenterVertical().Border(wxLEFT | wxTOP | wxBOTTOM, gap);
    band->Add(price, item);
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_pCondition, m_pBuyItNow, m_pInSiteCountry, m_pClear, m_pState})
        band->Add(control, wxSizerFlags(item).Border(wxLEFT | wxTOP | wxBOTTOM, 2 * gap));
    SetSizer(band);

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowState(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowState(); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowState(); });
    m_pClear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetFilters({}); });
    ShowState();
}

vendrake::SearchFilters CFilterBand::GetFilters() const
{
    vendrake::SearchFilters filters;
    filters.priceFrom = m_pPriceFrom->GetValue().utf8_string();
    filters.priceTo = m_pPriceTo->GetValue().utf8_string();
    const int condition = m_pCondition->GetSelection();
    if (condition > 0)
        filters.condition = static_cast<vendrake::SearchFilters::Condition>(condition);
    filters.buyItNowOnly = m_pBuyItNow->GetValue();
    filters.inSiteCountry = m_pInSiteCountry->GetValue();
    return filters;
}

void CFilterBand::SetFilters(const vendrake::SearchFilters& filters)
{
    m_pPriceFrom->ChangeValue(wxString::FromUTF8(filters.priceFrom));
    m_pPriceTo->ChangeValue(wxString::FromUTF8(filters.priceTo));
    m_pCondition->SetSelection(static_cast<int>(filters.condition));
    m_pBuyItNow->SetValue(filters.buyItNowOnly);
    m_pInSiteCountry->SetValue(filters.inSiteCountry);
    ShowState();
}

void CFilterBand::SetApplies(bool applies)
{
    if (applies == m_bApplies)
        return;
    m_bApplies = applies;
    for (wxWindow* child : GetChildren())
        if (child != m_pState)
            child->Enable(applies);
    ShowState();
}

int CFilterBand::HeightFor(int width)
{
    wxSizer* sizer = GetSizer();
    sizer->InformFirstDirection(wxHORIZONTAL, width, -1);
    return sizer->CalcMin().y;
}

void CFilterBand::FocusPrice()
{
    m_pPriceFrom->SetFocus();
    m_pPriceFrom->SelectAll();
}

void CFilterBand::ShowState()
{
    wxString state;
    if (!m_bApplies)
        state = _("The classic addresses ignore these filters.");
    else if (GetFilters().Active())
        state = _("Filters on");
    if (state == m_pState->GetLabel())
        return;
    m_pState->SetLabelText(state);
    m_pState->SetForegroundColour(m_bApplies ? wxColour(0xE0, 0x7B, 0x00) : wxNullColour);
    // Only a filtered search needs the button: the band stays one row in an 800 px window.
    m_pClear->Show(m_bApplies && GetFilters().Active());
    // The state's width may wrap the band onto another row: the form lays it out again.
    if (GetParent())
        GetParent()->SendSizeEvent(wxSEND_EVENT_POST);
}
