#include "Resources.h"

#include <gio/gio.h>

// Made by glib-compile-resources (CompiledResources.c).
extern "C" GResource* vendrake_get_resource(void);

#include <map>
#include <string>

namespace vendrake::res {

std::span<const unsigned char> Find(std::string_view name)
{
    // Looked up once each; the bytes are kept, so the spans handed out stay valid.
    static std::map<std::string, GBytes*, std::less<>> found;
    auto known = found.find(name);
    if (known == found.end()) {
        const std::string path = "/vendrake/" + std::string(name);
        // From the program's own bundle, not the process-wide list: a bundle in a static
        // library is only linked in when something names it.
        GBytes* bytes =
            g_resource_lookup_data(vendrake_get_resource(), path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
        known = found.emplace(std::string(name), bytes).first;
    }
    if (!known->second)
        return {};
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_bytes_get_data(known->second, &size));
    return {data, size};
}

} // namespace vendrake::res
