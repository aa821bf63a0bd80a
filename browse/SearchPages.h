#pragma once
// The result pages besides the nine services: a search of the person's own, made from an
// address template, and one national site's search while sites are compared.

#include "CBrowserBasePg.h"
#include "CListingReader.h"
#include "Listings.h"
#include "TemplateSearch.h"

#include <cstddef>
#include <optional>
#include <string>

class CTemplatePg final : public CBrowserBasePg {
public:
    explicit CTemplatePg(vendrake::TemplateSearch search);
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;

private:
    vendrake::TemplateSearch m_search;
};

// Searches its own site whatever site the form shows, and reads the listings of the
// page its search loads (EVT_VENDRAKE_LISTINGS_READ).
class CComparePg final : public CBrowserBasePg {
public:
    explicit CComparePg(std::size_t site);
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;
    void NavigateToSearch(std::string domain, std::string keywords) override;
    void SetFilters(const vendrake::SearchFilters& filters) override;

    std::size_t GetSite() const { return m_site; }
    // The listings of the last search's page: none until it has loaded and been read; an
    // empty page when it could not be loaded or read.
    const std::optional<vendrake::ListingPage>& GetListings() const { return m_listings; }

protected:
    void OnPageLoaded(const std::string& uri) override;

private:
    void Describe();
    void SetListings(std::optional<vendrake::ListingPage> listings);

    std::size_t m_site;
    vendrake::SearchFilters m_filters;
    CListingReader m_reader;
    std::optional<vendrake::ListingPage> m_listings;
    // The next page to load is the search's: only that one is read, not a listing the
    // person opens in the tab afterwards.
    bool m_bSearchLoading = false;
};
