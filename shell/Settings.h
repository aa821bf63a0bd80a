#pragma once
// Where the per-user settings live: one file in the XDG config folder,
// "$XDG_CONFIG_HOME/Orrimax Vendrake/Vendrake.conf" (default ~/.config).

#include <memory>
#include <string>

class wxFileConfig;

namespace vendrake::settings {

inline constexpr const char* kVendorFolder = "Orrimax Vendrake";
inline constexpr const char* kFileName = "Vendrake.conf";

std::string VendorFolder();
std::string FilePath();

// The settings; a missing, unreadable or damaged file gives empty settings, never a
// failure. `warning` says, in one line, what was wrong with the file, if anything.
std::unique_ptr<wxFileConfig> Open(std::string& warning);

// Deletes the settings file, and the vendor folder when nothing else is left in it.
// Returns false, with `error` set, when the file exists and cannot be removed.
bool Delete(std::string& error);

} // namespace vendrake::settings
