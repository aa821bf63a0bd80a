#pragma once
// The program's compiled-in resources: the start page, its picture, toolbar images and
// icons. Nothing is read from disk at run time.

#include <span>
#include <string_view>

namespace vendrake::res {

struct Entry {
    std::string_view name;
    std::span<const unsigned char> data;
};

// Every resource, in the order the build lists them.
const std::span<const Entry> Entries();

// The resource called `name`, or an empty span when there is none.
inline std::span<const unsigned char> Find(std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name)
            return e.data;
    return {};
}

// Names of the resources the program uses.
inline constexpr std::string_view kStartPage = "start.html";
inline constexpr std::string_view kStartPicture = "start_picture.dib";

} // namespace vendrake::res
