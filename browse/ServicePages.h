#pragma once
// The nine result pages, one per search service. Each takes its tab title, description
// and address rules from the search core, and requests the address of the set in use.

#include "AddressSets.h"
#include "CBrowserBasePg.h"
#include "SearchServices.h"

#include <memory>

class CServicePg : public CBrowserBasePg {
public:
    // The address the page loads for a search: its service's address in the set in use,
    // or the program's own page where eBay has nothing live for it.
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;
    void NavigateToSearch(std::string domain, std::string keywords) override;

    void SetAddressSet(vendrake::AddressSet set) override;
    void SetFilters(const vendrake::SearchFilters& filters) override;

protected:
    explicit CServicePg(vendrake::Service service);

private:
    // The description of the service in the set in use, and the filters it searches with.
    void Describe();

    vendrake::Service m_serviceId;
    vendrake::AddressSet m_addressSet = vendrake::kDefaultAddressSet;
    vendrake::SearchFilters m_filters;
};

class CEbayPg final : public CServicePg {
public:
    CEbayPg()
        : CServicePg(vendrake::Service::Regular)
    {
    }
};
class CDealPg final : public CServicePg {
public:
    CDealPg()
        : CServicePg(vendrake::Service::DealFinder)
    {
    }
};
class CShippingPg final : public CServicePg {
public:
    CShippingPg()
        : CServicePg(vendrake::Service::FreeShipping)
    {
    }
};
class CStorePg final : public CServicePg {
public:
    CStorePg()
        : CServicePg(vendrake::Service::Stores)
    {
    }
};
class CWantPg final : public CServicePg {
public:
    CWantPg()
        : CServicePg(vendrake::Service::WantItNow)
    {
    }
};
class CGivingPg final : public CServicePg {
public:
    CGivingPg()
        : CServicePg(vendrake::Service::GivingWorks)
    {
    }
};
class CReviewPg final : public CServicePg {
public:
    CReviewPg()
        : CServicePg(vendrake::Service::Reviews)
    {
    }
};
class CComparisonPg final : public CServicePg {
public:
    CComparisonPg()
        : CServicePg(vendrake::Service::PriceComparison)
    {
    }
};
class CTrendPg final : public CServicePg {
public:
    CTrendPg()
        : CServicePg(vendrake::Service::PriceTrend)
    {
    }
};

// The page of `service`.
std::unique_ptr<CServicePg> MakeServicePage(vendrake::Service service);
