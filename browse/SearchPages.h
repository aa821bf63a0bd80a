#pragma once
// The result pages besides the nine services: a search of the person's own, made from an
// address template, and one national site's search while sites are compared.

#include "CBrowserBasePg.h"
#include "TemplateSearch.h"

#include <cstddef>
#include <string>

class CTemplatePg final : public CBrowserBasePg {
public:
    explicit CTemplatePg(vendrake::TemplateSearch search);
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;

private:
    vendrake::TemplateSearch m_search;
};

// Searches its own site whatever site the form shows.
class CComparePg final : public CBrowserBasePg {
public:
    explicit CComparePg(std::size_t site);
    std::string GetSearchUrl(std::string domain, std::string keywords) const override;
    void SetFilters(const vendrake::SearchFilters& filters) override;

private:
    void Describe();

    std::size_t m_site;
    vendrake::SearchFilters m_filters;
};
