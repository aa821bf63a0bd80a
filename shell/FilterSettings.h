#pragma once
// The search filters in the settings, group [Filters]. A stored value the band would not
// take is dropped, with one line on standard error, and the other filters are kept.

#include "SearchFilters.h"

class wxConfigBase;

namespace vendrake::settings {

SearchFilters ReadFilters(const wxConfigBase& config);
void WriteFilters(wxConfigBase& config, const SearchFilters& filters);

} // namespace vendrake::settings
