#include "Settings.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vendrake::settings {

std::string VendorFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = "/tmp";
    return (base / kVendorFolder).string();
}

std::string FilePath()
{
    return (std::filesystem::path(VendorFolder()) / kFileName).string();
}

std::unique_ptr<wxFileConfig> Open(std::string& warning)
{
    const std::string path = FilePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream probe(path);
        if (!probe)
            warning = "cannot read the settings file " + path + " (" + std::strerror(errno) + "); using the default layout";
    }
    std::filesystem::create_directories(VendorFolder(), ec);
    // wxFileConfig reports damaged lines as errors of its own; we start regardless.
    wxLogNull quiet;
    return std::make_unique<wxFileConfig>("Vendrake", "Orrimax Vendrake", wxString::FromUTF8(path), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
}

bool Delete(std::string& error)
{
    std::error_code ec;
    const std::string path = FilePath();
    std::filesystem::remove(path, ec);
    if (ec && std::filesystem::exists(path)) {
        error = "cannot remove " + path + ": " + ec.message();
        return false;
    }
    // Only an empty vendor folder goes.
    std::filesystem::remove(VendorFolder(), ec);
    return true;
}

} // namespace vendrake::settings
