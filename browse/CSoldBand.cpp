#include "CSoldBand.h"

#include "MoneyText.h"
#include "SoldSummary.h"

#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

wxString Shown(const vendrake::Money& money)
{
    return ShownMoney(money);
}

wxString Shown(const vendrake::Date& date)
{
    return wxString::FromUTF8(vendrake::FormatDate(date));
}

wxString Describe(const vendrake::SoldSummary& sold)
{
    const wxString count = wxString::Format("%zu", sold.sold);
    wxString text = sold.first == sold.last
        ? wxString::Format(_("%s sold on %s: median %s, lowest %s, highest %s, price + shipping."), count,
                           Shown(sold.first), Shown(sold.median), Shown(sold.lowest), Shown(sold.highest))
        : wxString::Format(_("%s sold from %s to %s: median %s, lowest %s, highest %s, price + shipping."), count,
                           Shown(sold.first), Shown(sold.last), Shown(sold.median), Shown(sold.lowest),
                           Shown(sold.highest));
    if (sold.leftOut)
        text += " " +
            wxString::Format(_("%s more could not be read and are left out."), wxString::Format("%zu", sold.leftOut));
    return text;
}

} // namespace

CSoldBand::CSoldBand(wxWindow* parent)
    : wxPanel(parent, wxID_ANY)
{
    m_pText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pText, wxSizerFlags(1).Border(wxALL, FromDIP(4)).CenterVertical());
    SetSizer(sizer);
    atk_object_set_name(gtk_widget_get_accessible(GetHandle()), _("What it sold for").utf8_str());
    Hide();
}

void CSoldBand::ShowListings(const vendrake::ListingPage& page)
{
    const std::optional<vendrake::SoldSummary> sold = vendrake::SummariseSold(page);
    SetText(sold ? Describe(*sold) : _("No sold listings could be read on this page, so it shows no figures."));
    Show();
}

void CSoldBand::SetText(const wxString& text)
{
    m_pText->SetLabel(text);
    m_pText->SetToolTip(text);
    atk_object_set_description(gtk_widget_get_accessible(GetHandle()), text.utf8_str());
    Layout();
}

wxString CSoldBand::GetText() const
{
    return m_pText->GetLabel();
}
