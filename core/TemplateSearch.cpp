#include "TemplateSearch.h"

#include "TextUtil.h"
#include "Translatable.h"

#include <algorithm>

namespace vendrake {
namespace {

bool IsHostByte(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The length of "http://" or "https://" at the start of `address`; 0 for another start.
std::size_t SchemeLength(std::string_view address)
{
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (address.size() >= scheme.size() && EqualsIgnoringAsciiCase(address.substr(0, scheme.size()), scheme))
            return scheme.size();
    return 0;
}

} // namespace

const char* CheckTemplateTitle(std::string_view title)
{
    if (title.empty() || TrimKeywords(title) != title)
        return N_("The title must not be empty, nor begin or end with a space.");
    if (title.size() > kMaxTemplateTitle)
        return N_("The title is too long.");
    if (!IsValidUtf8(title) ||
        std::any_of(title.begin(), title.end(), [](unsigned char ch) { return ch < 0x20 || ch == 0x7f; }))
        return N_("The title must not contain control characters.");
    return nullptr;
}

const char* CheckTemplateTitleFree(const std::vector<TemplateSearch>& searches, std::string_view title)
{
    if (std::any_of(searches.begin(), searches.end(),
                    [&](const TemplateSearch& search) { return search.title == title; }))
        return N_("A search of that title is already there.");
    return nullptr;
}

const char* CheckTemplateAddress(std::string_view address)
{
    if (address.size() > kMaxTemplateAddress)
        return N_("The address is too long.");
    if (std::any_of(address.begin(), address.end(), [](unsigned char ch) { return ch <= ' ' || ch >= 0x7f; }))
        return N_("The address may hold only printable ASCII characters, without spaces; write others "
                  "percent-encoded.");
    const std::size_t schemeLength = SchemeLength(address);
    if (schemeLength == 0)
        return N_("The address must begin with http:// or https://.");

    const std::size_t authorityEnd = address.find_first_of("/?#", schemeLength);
    std::string_view authority = address.substr(schemeLength, authorityEnd - schemeLength);
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos) {
        if (!IsDigits(authority.substr(colon + 1)))
            return N_("The host name may hold only letters, digits, dots, hyphens, {domain} and a port.");
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        return N_("The address needs a host name after http:// or https://.");
    for (std::size_t i = 0; i < authority.size();) {
        if (authority.substr(i).starts_with(kDomainField))
            i += kDomainField.size();
        else if (IsHostByte(authority[i]))
            ++i;
        else
            return N_("The host name may hold only letters, digits, dots, hyphens, {domain} and a port.");
    }

    const std::size_t query = address.find('?');
    bool keywords = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::string_view rest = address.substr(i);
        if (rest.starts_with(kKeywordsField)) {
            if (query == std::string_view::npos || i < query)
                return N_("{keywords} may stand only in the query, after \"?\".");
            keywords = true;
            i += kKeywordsField.size() - 1;
        } else if (rest.starts_with(kDomainField)) {
            i += kDomainField.size() - 1;
        } else if (address[i] == '{' || address[i] == '}') {
            return N_("Only {keywords} and {domain} may stand in braces.");
        }
    }
    if (!keywords)
        return N_("The address must contain {keywords}.");
    return nullptr;
}

std::string ExpandTemplate(std::string_view address, std::string_view domain, std::string_view keywords)
{
    const std::string encoded = PercentEncode(keywords);
    std::string url;
    for (std::size_t i = 0; i < address.size();) {
        const std::string_view rest = address.substr(i);
        if (rest.starts_with(kKeywordsField)) {
            url += encoded;
            i += kKeywordsField.size();
        } else if (rest.starts_with(kDomainField)) {
            url += domain;
            i += kDomainField.size();
        } else {
            url += address[i++];
        }
    }
    return url;
}

std::string FormatTemplateEntry(const TemplateSearch& search)
{
    return search.address + " " + search.title;
}

std::optional<TemplateSearch> ParseTemplateEntry(std::string_view entry, std::string& why)
{
    const std::size_t space = entry.find(' ');
    if (space == std::string_view::npos) {
        why = "no title after the address";
        return std::nullopt;
    }
    TemplateSearch search{std::string(entry.substr(space + 1)), std::string(entry.substr(0, space))};
    const char* problem = CheckTemplateAddress(search.address);
    if (!problem)
        problem = CheckTemplateTitle(search.title);
    if (problem) {
        why = problem;
        return std::nullopt;
    }
    return search;
}

} // namespace vendrake
