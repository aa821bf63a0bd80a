#include "SearchPages.h"

#include "CompareSites.h"
#include "FilterSummary.h"
#include "SiteTable.h"
#include "Translate.h"

#include <wx/translation.h>

CTemplatePg::CTemplatePg(vendrake::TemplateSearch search)
    : CBrowserBasePg(wxString::FromUTF8(search.title))
    , m_search(std::move(search))
{
    SetDescription(wxString::Format(_("Your own search: %s"), wxString::FromUTF8(m_search.address)));
}

std::string CTemplatePg::GetSearchUrl(std::string domain, std::string keywords) const
{
    return vendrake::ExpandTemplate(m_search.address, domain, keywords);
}

CComparePg::CComparePg(std::size_t site)
    : CBrowserBasePg(wxString::FromUTF8(vendrake::CompareTabTitle(site, vendrake::Tr)))
    , m_site(site)
{
    Describe();
}

std::string CComparePg::GetSearchUrl(std::string, std::string keywords) const
{
    return vendrake::CompareSearchUrl(m_site, keywords, m_filters);
}

void CComparePg::SetFilters(const vendrake::SearchFilters& filters)
{
    m_filters = filters;
    Describe();
}

void CComparePg::Describe()
{
    SetDescription(WithFilterSummary(wxString::Format(_("Items in %s, lowest price + shipping first"),
                                                      wxGetTranslation(vendrake::g_sites[m_site].pszCountry)),
                                     m_filters));
}
