#include "CompareSites.h"

#include "AddressSets.h"
#include "SiteChoice.h"
#include "SiteTable.h"
#include "FormatText.h"
#include "TextUtil.h"

#include <algorithm>

namespace vendrake {
namespace {

std::string_view TrimAsciiSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

CompareSiteList Refuse(std::string error)
{
    CompareSiteList result;
    result.error = std::move(error);
    return result;
}

} // namespace

CompareSiteList ParseCompareSites(std::string_view list, const Translator& tr)
{
    CompareSiteList result;
    // Shown on a terminal: its controls escaped.
    const std::string shown = EscapeControls(Abbreviate(list, 80));
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view name = TrimAsciiSpaces(list.substr(start, comma - start));
        if (name.empty())
            return Refuse(FormatText(tr.text(N_("the site list '%s' has an empty name")), shown.c_str()));
        const std::string named = EscapeControls(Abbreviate(name, 40));
        const auto site = FindSite(name);
        if (!site)
            return Refuse(FormatText(tr.text(N_("unknown site '%s'")), named.c_str()));
        if (!SiteOperates(g_sites[*site].pszDomain))
            return Refuse(FormatText(tr.text(N_("eBay no longer runs the site '%s' (%s)")), named.c_str(),
                                     g_sites[*site].pszDomain));
        if (std::find(result.sites.begin(), result.sites.end(), *site) != result.sites.end())
            return Refuse(FormatText(tr.text(N_("the site '%s' is named twice")), named.c_str()));
        result.sites.push_back(*site);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    const std::size_t count = result.sites.size();
    if (count < kMinCompareSites || count > kMaxCompareSites)
        return Refuse(FormatText(tr.plural(NP_("the site list '%s' names %zu site; compare %zu to %zu",
                                               "the site list '%s' names %zu sites; compare %zu to %zu"),
                                           count),
                                 shown.c_str(), count, kMinCompareSites, kMaxCompareSites));
    return result;
}

std::string CompareSiteCodes()
{
    std::string codes;
    for (const SiteInfo& site : g_sites)
        if (SiteOperates(site.pszDomain))
            codes.append(codes.empty() ? "" : ", ").append(site.pszSiteCode);
    return codes;
}

std::string FormatCompareSites(const std::vector<std::size_t>& sites)
{
    std::string text;
    for (const std::size_t site : sites)
        text.append(text.empty() ? "" : ",").append(g_sites[site].pszSiteCode);
    return text;
}

std::string CompareSearchUrl(std::size_t site, std::string_view keywords, const SearchFilters& filters)
{
    return SiteSearchUrl(g_sites[site].pszDomain, keywords, WithFilters(kCompareFilters, filters));
}

std::string CompareTabTitle(std::size_t site, Translate tr)
{
    return tr(g_sites[site].pszCountry) + " (" + g_sites[site].pszCurrency + ")";
}

} // namespace vendrake
