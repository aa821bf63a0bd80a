#pragma once
// Finding one of the sixteen sites by the names people and systems give it: its short
// code or its domain (typed on the command line), or the user's locale (the first start).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

// The site whose code ("US", "UK", "BEFR", ...) or domain ("ebay.co.uk") is `name`, in
// any case of ASCII letters.
std::optional<std::size_t> FindSite(std::string_view name);

// The site of a POSIX locale name such as "de_DE.UTF-8" or "fr_BE@euro": found by its
// territory, and in Belgium by its language too (Dutch, else French). None for "C",
// "POSIX", a language alone ("de") or a territory without a site of its own.
std::optional<std::size_t> SiteForLocale(std::string_view locale);

// The territory of a POSIX locale name: "DE" of "de_DE.UTF-8", "" of "C" or "de".
std::string_view LocaleTerritory(std::string_view locale);

// The locale of the user's money and prices, as the C library would choose it: LC_ALL,
// else LC_MONETARY, else LANG; "" when none is set. Read from the environment, since
// the locale need not be installed on the machine to say where the user shops.
std::string UserLocale();

} // namespace vendrake
