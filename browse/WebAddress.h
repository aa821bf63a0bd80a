#pragma once
// The program's own addresses, and which addresses a view may go to.

#include <cstddef>
#include <string>
#include <string_view>

namespace vendrake {

// Whether the view may go to `uri` on its own (a link, a redirect, a script): http and
// https only; the start page only when the program itself loads it.
bool IsWebAddress(const std::string& uri);
// Whether `uri` is one of the program's own pages (the start page, a page that says a
// service is gone), served by its "res" scheme.
bool IsOwnPage(const std::string& uri);

// Addresses and names from pages are cut to this length in the log.
inline constexpr std::size_t kLoggedAddress = 200;

// The address of the program's own page `name` (and query), "res://<executable
// path>/<name>", or "" when the executable's path is not known. Every page the "res"
// scheme serves begins with OwnPageAddress("").
std::string OwnPageAddress(std::string_view name);

// OwnPageAddress("313"): the start page.
std::string StartPageAddress();

// The executable's full path, or "" when it cannot be found. Needs no toolkit.
std::string ExecutablePath();

inline constexpr int IDR_HTML_START = 313;
inline constexpr int IDB_START_PICTURE = 321;

} // namespace vendrake
