#include "ServicePages.h"

#include "FilterSummary.h"
#include "CSoldBand.h"
#include "GonePage.h"
#include "SiteChoice.h"
#include "SoldSummary.h"
#include "WebAddress.h"

#include <wx/translation.h>

CServicePg::CServicePg(vendrake::Service service)
    : CBrowserBasePg(wxGetTranslation(vendrake::GetService(service).pszTitle))
    , m_serviceId(service)
{
    Describe();
}

void CServicePg::SetAddressSet(vendrake::AddressSet set)
{
    m_addressSet = set;
    Describe();
}

void CServicePg::SetFilters(const vendrake::SearchFilters& filters)
{
    m_filters = filters;
    Describe();
}

void CServicePg::Describe()
{
    wxString text = wxGetTranslation(vendrake::ServiceDescription(m_addressSet, m_serviceId));
    if (m_addressSet == vendrake::AddressSet::Current && vendrake::TakesFilters(m_serviceId))
        text = WithFilterSummary(text, m_filters);
    SetDescription(text);
}

CServicePg::SearchLoad CServicePg::LoadFor(const std::string& domain, const std::string& keywords) const
{
    const vendrake::SearchTarget target =
        vendrake::GetSearchTarget(m_addressSet, m_serviceId, domain, keywords, m_filters);
    if (target.gone == vendrake::SearchTarget::Gone::No)
        return {target.url, {}};
    if (target.url.empty())
        return {vendrake::GonePageAddress(m_serviceId, domain, keywords), {}};
    // A classic address of a service that is gone may no longer answer: its tab then
    // says what became of the service rather than showing an error.
    return {target.url, vendrake::GonePageHtml(m_serviceId, domain, keywords).value_or(std::string())};
}

std::string CServicePg::GetSearchUrl(std::string domain, std::string keywords) const
{
    return LoadFor(domain, keywords).address;
}

void CServicePg::NavigateToSearch(std::string domain, std::string keywords)
{
    m_site = vendrake::FindSite(domain);
    m_reader.Cancel();
    // The band is made hidden, and stays so until the page it speaks of has been read.
    if (!m_pSoldBand && ShowsSoldListings())
        m_pSoldBand = new CSoldBand(this);
    HideSoldBand();
    const SearchLoad load = LoadFor(domain, keywords);
    Browser().Navigate2(load.address, load.fallback);
}

bool CServicePg::ShowsSoldListings() const
{
    return vendrake::ShowsSoldListings(m_addressSet, m_serviceId);
}

void CServicePg::HideSoldBand()
{
    if (!m_pSoldBand)
        return;
    m_pSoldBand->Hide();
    SetBand(m_pSoldBand);
}

void CServicePg::OnPageLoaded(const std::string& uri)
{
    if (!m_pSoldBand)
        return;
    m_reader.Cancel();
    if (!ShowsSoldListings() || !m_site || !vendrake::IsWebAddress(uri) || Browser().ShowsErrorPage())
        return HideSoldBand();
    const std::size_t site = *m_site;
    m_reader.Read(Browser().GetWebView(), [this, site](std::optional<vendrake::ScriptResult> result) {
        m_pSoldBand->ShowListings(result ? vendrake::ReadListings(*result, site) : vendrake::ListingPage{});
        SetBand(m_pSoldBand);
    });
}

std::unique_ptr<CServicePg> MakeServicePage(vendrake::Service service)
{
    using S = vendrake::Service;
    switch (service) {
    case S::Regular:
        return std::make_unique<CEbayPg>();
    case S::DealFinder:
        return std::make_unique<CDealPg>();
    case S::FreeShipping:
        return std::make_unique<CShippingPg>();
    case S::Stores:
        return std::make_unique<CStorePg>();
    case S::WantItNow:
        return std::make_unique<CWantPg>();
    case S::GivingWorks:
        return std::make_unique<CGivingPg>();
    case S::Reviews:
        return std::make_unique<CReviewPg>();
    case S::PriceComparison:
        return std::make_unique<CComparisonPg>();
    case S::PriceTrend:
        break;
    }
    return std::make_unique<CTrendPg>();
}
