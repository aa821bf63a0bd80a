#pragma once
// A search of the person's own: a tab title and an address template in which
// "{keywords}" stands for the percent-encoded keywords and "{domain}" for the site's
// domain, e.g. https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

inline constexpr std::string_view kKeywordsField = "{keywords}";
inline constexpr std::string_view kDomainField = "{domain}";
inline constexpr std::size_t kMaxTemplateTitle = 60;     // bytes
inline constexpr std::size_t kMaxTemplateAddress = 2000; // bytes
inline constexpr std::size_t kMaxTemplateSearches = 9;

struct TemplateSearch {
    std::string title;
    std::string address; // the template

    bool operator==(const TemplateSearch&) const = default;
};

// What is wrong with a title, or nullptr when it is sound: trimmed, 1 to
// kMaxTemplateTitle bytes of valid UTF-8 without control characters. The text is
// English, marked for translation.
const char* CheckTemplateTitle(std::string_view title);
// What is wrong with adding a search of `title` to `searches` (a title shown twice names
// two tabs alike), or nullptr. English, marked for translation.
const char* CheckTemplateTitleFree(const std::vector<TemplateSearch>& searches, std::string_view title);

// What is wrong with an address template, or nullptr when it is sound: printable ASCII
// without spaces, at most kMaxTemplateAddress bytes; "http://" or "https://" (any case)
// and a host of letters, digits, dots, hyphens and {domain}, with an optional port;
// {keywords} at least once and only in the query (after "?"), where the keywords cannot
// reach the host or the path; no braces but the two fields. English, marked for
// translation.
const char* CheckTemplateAddress(std::string_view address);

// The address of a sound template for one search: each field replaced once, the keywords
// percent-encoded (see PercentEncode), whatever they hold.
std::string ExpandTemplate(std::string_view address, std::string_view domain, std::string_view keywords);

// One search as the settings keep it: "<address> <title>" (an address holds no space).
std::string FormatTemplateEntry(const TemplateSearch& search);
// The search a stored entry holds; none when it is damaged (`why` then says what, in
// one line, in English).
std::optional<TemplateSearch> ParseTemplateEntry(std::string_view entry, std::string& why);

} // namespace vendrake
