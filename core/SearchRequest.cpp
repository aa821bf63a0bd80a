#include "SearchRequest.h"

#include "SiteTable.h"
#include "TextUtil.h"

namespace vendrake {

std::variant<SearchRequest, SearchRefusal> ReadSearchRequest(const SearchInput& input)
{
    std::string keywords = TrimKeywords(input.keywordText);
    if (keywords.empty()) {
        return SearchRefusal{kMsgEnterKeywords, SearchRefusal::Control::Keywords};
    }
    if (!input.site) {
        return SearchRefusal{kMsgChooseSite, SearchRefusal::Control::Site};
    }

    // A list error (negative item data) means the first site. Item data past the table
    // cannot come from the site list; it is treated the same way rather than read out of
    // bounds.
    long site = *input.site;
    if (site < 0 || static_cast<unsigned long>(site) >= kSiteCount) {
        site = 0;
    }
    return SearchRequest{g_sites[static_cast<std::size_t>(site)].pszDomain, std::move(keywords)};
}

} // namespace vendrake
