#include "Settings.h"

#include "RegularFile.h"
#include "SettingsText.h"
#include "UserFolder.h"

#include <glib.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace vendrake::settings {

std::string VendorFolder()
{
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::string FilePath()
{
    const std::string folder = VendorFolder();
    return folder.empty() ? folder : (std::filesystem::path(folder) / kFileName).string();
}

SettingsFile::SettingsFile(const std::string& path, wxInputStream& text)
    : wxFileConfig(text, wxConvUTF8)
    , m_path(path)
{
    // Values are read as they were written: a "$HOME" typed as keywords stays that text.
    SetExpandEnvVars(false);
}

bool SettingsFile::Flush(bool)
{
    if (m_path.empty())
        return true;
    wxMemoryOutputStream out;
    std::string error;
    bool saved = Save(out, wxConvUTF8);
    if (saved) {
        std::string bytes(size_t(out.GetLength()), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        // Private to the user, like the home folder it is in.
        const std::string folder = std::filesystem::path(m_path).parent_path().string();
        if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
            error = "cannot create the folder " + folder + ": " + g_strerror(errno);
            saved = false;
        } else {
            std::string replacedLink;
            saved = regular_file::Replace(m_path, bytes, error, replacedLink);
            if (!replacedLink.empty())
                std::fprintf(stderr, "vendrake: the settings file %s\n", replacedLink.c_str());
        }
    } else {
        error = "cannot write them out";
    }
    if (!saved)
        std::fprintf(stderr, "vendrake: the settings were not saved: %s\n", error.c_str());
    return saved;
}

std::unique_ptr<SettingsFile> Open(std::string& warning)
{
    const std::string path = FilePath();
    if (path.empty()) {
        warning = "no home folder (HOME is not set to an absolute path): settings are neither read nor saved";
        wxMemoryInputStream nothing(nullptr, 0);
        return std::make_unique<SettingsFile>(path, nothing);
    }
    regular_file::ReadResult file = regular_file::Read(path, kMaxFileSize);
    using Status = regular_file::ReadResult::Status;
    if (file.status == Status::Failed)
        warning = file.error + "; using the default layout";
    const SoundPart sound = FindSoundPart(file.bytes, !file.truncated);
    if (sound.damagedLine != 0)
        warning = "the settings file " + path + " is damaged at line " + std::to_string(sound.damagedLine) +
            "; that line and the rest are ignored";
    // wxFileConfig logs nothing on sound text; should it, a log window must not come up.
    wxLogNull quiet;
    wxMemoryInputStream text(file.bytes.data(), sound.length);
    return std::make_unique<SettingsFile>(path, text);
}

std::optional<long> ReadNumber(const wxConfigBase& config, const wxString& key, long min, long max)
{
    wxString text;
    if (!config.Read(key, &text))
        return std::nullopt;
    const std::string value = text.utf8_string();
    const std::string name = key.utf8_string().substr(key.StartsWith("/") ? 1 : 0);
    // Digits only, with a sign: no blanks, no hexadecimal, no fraction.
    const char* first = value.data() + (value.size() > 1 && value[0] == '+' && value[1] != '-' ? 1 : 0);
    const char* last = value.data() + value.size();
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
        std::fprintf(stderr, "vendrake: the setting %s=%s is not a number; it is ignored\n", name.c_str(),
                     value.c_str());
        return std::nullopt;
    }
    // A number too long for any integer is beyond either end, on the side of its sign.
    if (error == std::errc::result_out_of_range)
        number = *first == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    const long clamped = long(std::clamp<long long>(number, min, std::max(min, max)));
    if (clamped != number)
        std::fprintf(stderr, "vendrake: the setting %s=%s is out of range (%ld to %ld); %ld is used\n", name.c_str(),
                     value.c_str(), min, std::max(min, max), clamped);
    return clamped;
}

bool ReadFlag(const wxConfigBase& config, const wxString& key, bool fallback)
{
    const std::optional<long> value = ReadNumber(config, key, 0, 1);
    return value ? *value != 0 : fallback;
}

bool Delete(std::string& error)
{
    const std::string path = FilePath();
    if (path.empty())
        return true;
    std::error_code ec;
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
