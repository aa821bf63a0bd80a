#pragma once
// Hands a web address to the user's default browser, where they sign in, watch and buy.

#include <functional>
#include <string>

namespace vendrake {

// Why a browser did not open a page: a line the person can read.
using BrowserFailed = std::function<void(const std::string& why)>;

// A browser that ends with a failure this soon after it was started did not start.
constexpr int kBrowserStartSeconds = 10;

// Starts the desktop's default handler of `uri`. A handler that cannot be started, or
// that ends with a failure within kBrowserStartSeconds (a browser that cannot open a
// window), is logged and, when `failed` is given, told to it: at once, or later from the
// main loop. False when it could not be started at all.
bool OpenInDefaultBrowser(const std::string& uri, const BrowserFailed& failed = {});

} // namespace vendrake
