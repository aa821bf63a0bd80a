#include "WebContext.h"

#include "CWebProcessWatch.h"
#include "EventLog.h"
#include "GonePage.h"
#include "PageTemplate.h"
#include "ProgramInfo.h"
#include "Resources.h"
#include "Translatable.h"
#include "Translate.h"
#include "UserFolder.h"
#include "WebAddress.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace vendrake {
namespace {

// Resource types in "res://<module>/<type>/<number>"; without a type, HTML is meant.
constexpr int kTypeBitmap = 2;
// After a picture's address: the picture drawn for a screen of scale 2 (start.html's srcset).
constexpr const char* kTwiceTheSize = "@2x";
constexpr int kTypeHtml = 23;

// A bitmap resource is a DIB without the file header that an image decoder expects.
GBytes* BitmapFileFromDib(std::span<const unsigned char> dib)
{
    const uint32_t headerSize = 14;
    const uint32_t infoSize = dib.size() >= 4 ? dib[0] | dib[1] << 8 | dib[2] << 16 | uint32_t(dib[3]) << 24 : 0;
    const uint32_t paletteSize = 256 * 4;
    const uint32_t fileSize = headerSize + uint32_t(dib.size());
    const uint32_t offset = headerSize + infoSize + paletteSize;
    std::vector<unsigned char> file = {'B', 'M'};
    for (uint32_t v : {fileSize, 0u, offset})
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    file.insert(file.end(), dib.begin(), dib.end());
    return g_bytes_new(file.data(), file.size());
}

void Answer(WebKitURISchemeRequest* request, GBytes* bytes, const char* mimeType)
{
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, g_bytes_get_size(bytes), mimeType);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void Refuse(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such resource");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void ServeResource(WebKitURISchemeRequest* request, gpointer)
{
    // The address names the module by its path; only this executable's resources exist.
    char* path = g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
    std::string rest = path ? path : "";
    g_free(path);
    const std::string module = ExecutablePath() + "/";
    if (module.size() < 2 || rest.compare(0, module.size(), module) != 0)
        return Refuse(request);
    rest.erase(0, module.size());

    const std::string html = std::to_string(IDR_HTML_START);
    if (rest == html || rest == std::to_string(kTypeHtml) + "/" + html) {
        const auto page = res::Find(res::kStartPage);
        const PageField fields[] = {
            {"{prompt}", Tr(N_("To start, enter your keywords in the input box above and click the Search button"))},
        };
        std::string html = FillTemplate(std::string(page.begin(), page.end()), fields);
        const size_t size = html.size();
        return Answer(request, g_bytes_new_take(g_strndup(html.data(), size), size), "text/html");
    }
    const std::string picture = std::to_string(kTypeBitmap) + "/" + std::to_string(IDB_START_PICTURE);
    if (rest == picture)
        return Answer(request, BitmapFileFromDib(res::Find(res::kStartPicture)), "image/bmp");
    if (rest == picture + kTwiceTheSize) {
        const auto png = res::Find(res::kStartPicture2x);
        return Answer(request, g_bytes_new_static(png.data(), png.size()), "image/png");
    }
    if (rest == kGonePageName) {
        GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
        const char* query = uri ? g_uri_get_query(uri) : nullptr;
        std::optional<std::string> page = query ? GonePageHtmlFor(query) : std::nullopt;
        if (uri)
            g_uri_unref(uri);
        if (page) {
            const size_t size = page->size();
            return Answer(request, g_bytes_new_take(g_strndup(page->data(), size), size), "text/html");
        }
    }
    Refuse(request);
}

} // namespace

std::string DataFolder()
{
    return UserFolder("XDG_DATA_HOME", ".local/share");
}

WebKitSettings* WebSettings()
{
    static WebKitSettings* settings = [] {
        WebKitSettings* s = webkit_settings_new();
        // Views never open windows of their own: new-window requests load in place.
        webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
        // Result pages are static documents: compositing them on the GPU (or, without
        // one, in software OpenGL) bought nothing visible and cost about 100 MB and a
        // third of the start-up time in the benchmark (bench/RESULTS.md).
        webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        return s;
    }();
    return settings;
}

WebKitWebContext* WebContext()
{
    static WebKitWebContext* context = [] {
        // Cookies and site data persist per user, so a site's consent choice or sign-in
        // survives a restart; the cache is kept apart, where caches belong.
        const std::string data = DataFolder();
        const std::string cache = UserFolder("XDG_CACHE_HOME", ".cache");
        // A page that swells without end (a decompression bomb, a script that fills
        // memory) must not take the machine: above this the engine frees what it can,
        // and past it ends the process, which the views recover from. Nine real result
        // pages share the web process in well under a gigabyte. The engine measures on
        // the process's main thread, so a page that keeps that thread busy (a body poured
        // in faster than it is parsed) would pass the limit by gigabytes before it is
        // ended; CWebProcessWatch holds the web process to it from outside.
        WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_memory_limit(memory, guint(CWebProcessWatch::Limit()));
        webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
        // The network process's settings must be given before it starts.
        webkit_website_data_manager_set_memory_pressure_settings(memory);
        // Without a home they are kept for this run only, as the settings are not kept.
        const bool kept = !data.empty() && !cache.empty();
        if (!kept)
            std::fprintf(stderr,
                         "vendrake: no home folder (HOME is not set to an absolute path): cookies and the web "
                         "cache are kept for this run only\n");
        WebKitWebsiteDataManager* manager = kept
            ? webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                              cache.c_str(), nullptr)
            : webkit_website_data_manager_new_ephemeral();
        auto* c = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                  "memory-pressure-settings", memory, nullptr));
        webkit_memory_pressure_settings_free(memory);
        if (kept) {
            char* cookies = g_build_filename(data.c_str(), "cookies.sqlite", nullptr);
            webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                         cookies, WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
            g_free(cookies);
        }
        g_object_unref(manager);

        // Web content runs in bubblewrap's sandbox; it must be asked for before the
        // first view exists.
        webkit_web_context_set_sandbox_enabled(c, TRUE);
        if (!webkit_web_context_get_sandbox_enabled(c))
            eventlog::Write("web process sandbox: not available on this machine");
        webkit_web_context_register_uri_scheme(c, "res", ServeResource, nullptr, nullptr);
        webkit_security_manager_register_uri_scheme_as_local(webkit_web_context_get_security_manager(c), "res");
        return c;
    }();
    return context;
}

} // namespace vendrake
