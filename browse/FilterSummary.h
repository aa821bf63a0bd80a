#pragma once
// The search filters in words, for the band that sets them and for the description of
// each tab that searches with them, so that a filtered search never looks unfiltered.

#include "SearchFilters.h"

#include <wx/string.h>

// "Filtered: price 10 to 50, used, Buy It Now only, in the site's country"; "" for none.
wxString FilterSummary(const vendrake::SearchFilters& filters);

// `description`, then the summary of active filters.
wxString WithFilterSummary(const wxString& description, const vendrake::SearchFilters& filters);
