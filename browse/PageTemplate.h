#pragma once
// The program's own pages are HTML files with {fields}; the texts put in them are the
// user's language, addresses and reasons, so each is escaped as HTML text.

#include <span>
#include <string>
#include <utility>

namespace vendrake {

using PageField = std::pair<std::string, std::string>; // "{name}", text

// `html` with each field's first place filled. A text put in is never taken for a field,
// also when it holds one's name (an address may hold "{reason}").
std::string FillTemplate(std::string html, std::span<const PageField> fields);

} // namespace vendrake
