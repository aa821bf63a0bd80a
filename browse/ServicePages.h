#pragma once
// The nine result pages, one per search service. Each takes its tab title, description
// and address rules from the search core, and requests the address of the set in use.

#include "AddressSets.h"
#include "CBrowserBasePg.h"
#include "CListingReader.h"
#include "SearchServices.h"

#include <cstddef>
#include <memory>
#include <optional>

class CSoldBand;

class CServicePg : public CBrowserBasePg {
public:
    // The address the page loads for a search: its service's address in the set in use,
    // or the program's own page where eBay has nothing live for it.
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;
    void NavigateToSearch(std::string domain, std::string keywords) override;

    void SetAddressSet(vendrake::AddressSet set) override;
    void SetFilters(const vendrake::SearchFilters& filters) override;

    // The band that says what the page's listings sold for, on the tab of the site's sold
    // listings once it has searched (nullptr before, and on every other tab).
    const CSoldBand* GetSoldBand() const { return m_pSoldBand; }

protected:
    explicit CServicePg(vendrake::Service service);
    void OnPageLoaded(const std::string& uri) override;

private:
    // What the page loads for a search: the address, and the page to show should the
    // address not answer ("" for the error page).
    struct SearchLoad {
        std::string address;
        std::string fallback;
    };
    SearchLoad LoadFor(const std::string& domain, const std::string& keywords) const;
    // The description of the service in the set in use, and the filters it searches with.
    void Describe();
    bool ShowsSoldListings() const;
    void HideSoldBand();

    vendrake::Service m_serviceId;
    vendrake::AddressSet m_addressSet = vendrake::kDefaultAddressSet;
    vendrake::SearchFilters m_filters;
    std::optional<std::size_t> m_site; // of the last search
    CSoldBand* m_pSoldBand = nullptr;  // a child window
    CListingReader m_reader;
};

// The page of one service, which it names.
template <vendrake::Service service> class CServicePgOf : public CServicePg {
protected:
    CServicePgOf()
        : CServicePg(service)
    {
    }
};

class CEbayPg final : public CServicePgOf<vendrake::Service::Regular> { };
class CDealPg final : public CServicePgOf<vendrake::Service::DealFinder> { };
class CShippingPg final : public CServicePgOf<vendrake::Service::FreeShipping> { };
class CStorePg final : public CServicePgOf<vendrake::Service::Stores> { };
class CWantPg final : public CServicePgOf<vendrake::Service::WantItNow> { };
class CGivingPg final : public CServicePgOf<vendrake::Service::GivingWorks> { };
class CReviewPg final : public CServicePgOf<vendrake::Service::Reviews> { };
class CComparisonPg final : public CServicePgOf<vendrake::Service::PriceComparison> { };
class CTrendPg final : public CServicePgOf<vendrake::Service::PriceTrend> { };

// The page of `service`.
std::unique_ptr<CServicePg> MakeServicePage(vendrake::Service service);
