#include "SettingsText.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace vendrake::settings {

namespace {

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool IsText(std::string_view line)
{
    if (!g_utf8_validate_len(line.data(), line.size(), nullptr))
        return false;
    return std::none_of(line.begin(), line.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

// A group or key name as wxFileConfig writes it without escapes; "/" and a leading "!"
// mean a path and an unchangeable key to it, so neither belongs in a name.
bool IsName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("@_-.*%()").find(char(c)) != std::string_view::npos;
    });
}

bool IsGroupPath(std::string_view path)
{
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        if (!IsName(path.substr(start, slash == std::string_view::npos ? path.npos : slash - start)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// A value that wxFileConfig reads back exactly as it was written, without a warning.
bool IsValue(std::string_view value)
{
    const bool quoted = !value.empty() && value.front() == '"';
    for (size_t i = quoted ? 1 : 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            if (++i == value.size() || std::string_view("nrt\\\"").find(value[i]) == std::string_view::npos)
                return false;
        } else if (value[i] == '"' && quoted && i + 1 != value.size()) {
            return false;
        }
    }
    return true;
}

class Checker {
public:
    bool Line(std::string_view line)
    {
        if (!IsText(line))
            return false;
        line = TrimLeft(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            return true;
        return line.front() == '[' ? Group(line) : Entry(line);
    }

private:
    bool Group(std::string_view line)
    {
        const size_t close = line.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view path = line.substr(1, close - 1);
        const std::string_view rest = TrimLeft(line.substr(close + 1));
        if (!IsGroupPath(path) || !(rest.empty() || rest.front() == '#' || rest.front() == ';'))
            return false;
        // Names compare without case, as wxFileConfig compares them.
        m_group = Lower(path);
        return m_groups.insert(m_group).second;
    }

    bool Entry(std::string_view line)
    {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = TrimRight(line.substr(0, equals));
        if (!IsName(key) || !IsValue(TrimLeft(line.substr(equals + 1))))
            return false;
        return m_keys.insert(m_group + '/' + Lower(key)).second;
    }

    std::string m_group; // the group of the entries that follow; "" is the root
    std::set<std::string> m_groups;
    std::set<std::string> m_keys;
};

} // namespace

SoundPart FindSoundPart(std::string_view text, bool complete)
{
    Checker checker;
    SoundPart part;
    int number = 0;
    while (part.length < text.size()) {
        ++number;
        const size_t newline = text.find('\n', part.length);
        // A last line cut short by a read that stopped early is not known to be sound.
        if (newline == std::string_view::npos && !complete) {
            part.damagedLine = number;
            break;
        }
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(part.length, end - part.length);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!checker.Line(line)) {
            part.damagedLine = number;
            break;
        }
        part.length = newline == std::string_view::npos ? text.size() : newline + 1;
    }
    return part;
}

} // namespace vendrake::settings
