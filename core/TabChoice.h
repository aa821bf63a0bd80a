#pragma once
// Which of the nine services a search shows, in which order. The settings keep the choice
// as the services' keys joined by commas ("regular,free-shipping").

#include "SearchServices.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendrake {

using ServiceOrder = std::vector<Service>;

// The nine, in their fixed order.
ServiceOrder AllServices();

// The service whose key (SearchService::pszKey) is `key`, in any case of ASCII letters.
std::optional<Service> FindServiceKey(std::string_view key);

std::string FormatTabChoice(const ServiceOrder& order);

// The services a stored choice names: at least one, each once, by key. A damaged choice
// gives all nine, and `warning` says in one line what was wrong; else it is left as is.
ServiceOrder ParseTabChoice(std::string_view text, std::string& warning);

} // namespace vendrake
