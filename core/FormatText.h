#pragma once
// A text with its blanks filled in, printf's way, for texts that are translated whole.

#include <cstddef>
#include <cstdio>
#include <string>

namespace vendrake {

// `format` filled in with `args` (C strings and numbers). A translated format keeps the
// English one's placeholders: msgfmt --check refuses a catalogue that does not.
template <class... Args> std::string FormatText(const std::string& format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size <= 0)
        return {};
    std::string text(std::size_t(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), args...);
    return text;
}

} // namespace vendrake
