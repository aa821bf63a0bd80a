#pragma once
// Which tabs the sheet shows: the chosen services in their order and the person's own
// searches after them; or, while sites are compared, one tab per compared site and
// nothing else.

#include "TabChoice.h"
#include "TemplateSearch.h"

#include <cstddef>
#include <vector>

struct SheetTabs {
    vendrake::ServiceOrder services = vendrake::AllServices();
    std::vector<vendrake::TemplateSearch> searches;
    std::vector<std::size_t> compareSites; // indexes into g_sites; empty: the services

    bool Comparing() const { return !compareSites.empty(); }
    bool operator==(const SheetTabs&) const = default;
};
