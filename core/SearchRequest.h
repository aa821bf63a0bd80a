#pragma once
// One search, read from the form: the request the sheet carries out, or the refusal the
// form shows instead. Nothing here reaches a window; the form reads its controls into a
// SearchInput and acts on what comes back.

#include "Translatable.h"

#include <optional>
#include <string>
#include <variant>

namespace vendrake {

// What the form holds when Search is pressed.
struct SearchInput {
    std::string keywordText; // the whole text of the keyword box, UTF-8
    // The item data of the chosen site, the row of g_sites it stands for (negative on a
    // list error); none when no site is chosen.
    std::optional<long> site;
};

// The search the sheet sends its nine pages to.
struct SearchRequest {
    std::string domain;   // the eBay site's domain, e.g. "ebay.de"
    std::string keywords; // trimmed, never empty when read from the form
    bool operator==(const SearchRequest&) const = default;
};

// Why nothing is searched: the message the form shows, and the control that gets the
// focus once it is closed.
struct SearchRefusal {
    enum class Control { Keywords, Site };
    const char* message; // English; the form shows it translated
    Control focus;
};

inline constexpr const char* kMsgEnterKeywords = N_("Please enter search keywords.");
inline constexpr const char* kMsgChooseSite = N_("Please choose eBay Site.");

// Trims and checks the form's input. Empty keywords are refused before the site is looked
// at, so with neither given only the keywords' message shows.
std::variant<SearchRequest, SearchRefusal> ReadSearchRequest(const SearchInput& input);

} // namespace vendrake
