#pragma once
// The program's compiled-in resources (res/vendrake.gresource.xml): the start page, its
// picture, the error page, the page of a service eBay no longer runs, toolbar images and icons. Nothing is read from
// disk at run time.

#include <span>
#include <string_view>

namespace vendrake::res {

// The resource called `name` (its path under res/), or an empty span when there is none.
// The bytes stay valid for the whole run.
std::span<const unsigned char> Find(std::string_view name);

// Names of the resources the program uses.
inline constexpr std::string_view kStartPage = "start.html";
inline constexpr std::string_view kStartPicture = "start_picture.dib";
// The same, drawn at twice the size for a screen of scale 2.
inline constexpr std::string_view kStartPicture2x = "start_picture@2x.png";
inline constexpr std::string_view kErrorPage = "error.html";
inline constexpr std::string_view kGonePage = "gone.html";
// The script that reads a result page's listings (CListingReader).
inline constexpr std::string_view kListingScript = "listings.js";
// What a watched search's check runs on its page, and what outlines its new listings.
inline constexpr std::string_view kWatchLinksScript = "watch_links.js";
inline constexpr std::string_view kWatchOutlineScript = "watch_outline.js";

} // namespace vendrake::res
