#include "SearchPages.h"

#include "BrowseEvents.h"
#include "CompareSites.h"
#include "EventLog.h"
#include "FilterSummary.h"
#include "SiteTable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <wx/translation.h>

#include <utility>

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

void CComparePg::NavigateToSearch(std::string domain, std::string keywords)
{
    m_reader.Cancel();
    SetListings(std::nullopt);
    m_bSearchLoading = true;
    CBrowserBasePg::NavigateToSearch(std::move(domain), std::move(keywords));
}

void CComparePg::OnPageLoaded(const std::string& uri)
{
    // The start page, shown before the search, may finish after the search was sent.
    if (!m_bSearchLoading || (!vendrake::IsWebAddress(uri) && !Browser().ShowsErrorPage()))
        return;
    m_bSearchLoading = false;
    if (Browser().ShowsErrorPage())
        return SetListings(vendrake::ListingPage{});
    m_reader.Read(Browser().GetWebView(), [this](std::optional<vendrake::ScriptResult> result) {
        vendrake::ListingPage page = result ? vendrake::ReadListings(*result, m_site) : vendrake::ListingPage{};
        vendrake::eventlog::Write("listings read: " + GetPageTitle().utf8_string() + " " +
                                  std::to_string(page.listings.size()) + " of " + std::to_string(page.containers));
        SetListings(std::move(page));
    });
}

void CComparePg::SetListings(std::optional<vendrake::ListingPage> listings)
{
    m_listings = std::move(listings);
    wxCommandEvent read(EVT_VENDRAKE_LISTINGS_READ);
    read.SetEventObject(this);
    ProcessWindowEvent(read);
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
