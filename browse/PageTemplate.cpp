#include "PageTemplate.h"

#include <glib.h>

#include <algorithm>
#include <vector>

namespace vendrake {
namespace {

std::string Escaped(const std::string& text)
{
    char* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string result = escaped;
    g_free(escaped);
    return result;
}

} // namespace

std::string FillTemplate(std::string html, std::span<const PageField> fields)
{
    // Filled from the last place to the first, so no text put in is searched again.
    std::vector<std::pair<size_t, size_t>> places; // where, which field
    for (size_t i = 0; i < fields.size(); ++i)
        if (const size_t at = html.find(fields[i].first); at != std::string::npos)
            places.emplace_back(at, i);
    std::sort(places.rbegin(), places.rend());
    for (const auto& [at, i] : places)
        html.replace(at, fields[i].first.size(), Escaped(fields[i].second));
    return html;
}

} // namespace vendrake
