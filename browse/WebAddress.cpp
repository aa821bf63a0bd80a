#include "WebAddress.h"

#include <glib.h>

#include <filesystem>

namespace vendrake {

std::string ExecutablePath()
{
    // The kernel's own record, readable before the toolkit starts (--help needs it).
    // Read once: when an update replaces the file while the program runs, the kernel's
    // record gains " (deleted)", and the start page's address would change with it.
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : program.string();
    }();
    return path;
}

std::string OwnPageAddress(std::string_view name)
{
    const std::string path = ExecutablePath();
    if (path.empty())
        return {};
    return "res://" + path + "/" + std::string(name);
}

std::string StartPageAddress()
{
    return OwnPageAddress(std::to_string(IDR_HTML_START));
}
bool IsWebAddress(const std::string& uri)
{
    char* scheme = g_uri_parse_scheme(uri.c_str());
    const bool web = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
    g_free(scheme);
    return web;
}

bool IsOwnPage(const std::string& uri)
{
    const std::string pages = OwnPageAddress("");
    return !pages.empty() && uri.rfind(pages, 0) == 0;
}

} // namespace vendrake
