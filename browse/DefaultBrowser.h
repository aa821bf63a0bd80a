#pragma once
// Hands a web address to the user's default browser, where they sign in, watch and buy.

#include <string>

namespace vendrake {

// Starts the desktop's default handler of `uri`. On failure it is logged, `error` (when
// given) says why, and false is returned.
bool OpenInDefaultBrowser(const std::string& uri, std::string* error = nullptr);

} // namespace vendrake
