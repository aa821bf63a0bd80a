#include "FilterSummary.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

wxString FilterSummary(const vendrake::SearchFilters& filters)
{
    if (!filters.Active())
        return {};
    using Condition = vendrake::SearchFilters::Condition;
    const wxString from = wxString::FromUTF8(vendrake::ParseFilterPrice(filters.priceFrom).value_or(""));
    const wxString to = wxString::FromUTF8(vendrake::ParseFilterPrice(filters.priceTo).value_or(""));
    wxArrayString parts;
    if (!from.empty() && !to.empty())
        parts.Add(wxString::Format(_("price %s to %s"), from, to));
    else if (!from.empty())
        parts.Add(wxString::Format(_("price from %s"), from));
    else if (!to.empty())
        parts.Add(wxString::Format(_("price up to %s"), to));
    if (filters.condition == Condition::New)
        parts.Add(_("new"));
    else if (filters.condition == Condition::Used)
        parts.Add(_("used"));
    if (filters.buyItNowOnly)
        parts.Add(_("Buy It Now only"));
    if (filters.inSiteCountry)
        parts.Add(_("in the site's country"));
    wxString list;
    for (const wxString& part : parts)
        list << (list.empty() ? "" : ", ") << part;
    // TRANSLATORS: the filters a search was made with, e.g. "price 10 to 50, used".
    return wxString::Format(_("Filtered: %s"), list);
}

wxString WithFilterSummary(const wxString& description, const vendrake::SearchFilters& filters)
{
    const wxString summary = FilterSummary(filters);
    return summary.empty() ? description : description + " \u2014 " + summary;
}
