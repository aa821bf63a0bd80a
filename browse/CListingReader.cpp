#include "CListingReader.h"

#include "Resources.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Every text the script returns is cut here too, at a length above each limit the core
// reads by, so that a text too long stays too long.
constexpr std::size_t kMaxTextBytes = 2 * vendrake::kMaxLinkLength;
constexpr double kMaxContainers = 100000;

std::string StringProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::string text;
    if (jsc_value_is_string(value)) {
        char* utf8 = jsc_value_to_string(value);
        text.assign(utf8, std::min(std::strlen(utf8), kMaxTextBytes));
        g_free(utf8);
    }
    g_object_unref(value);
    return text;
}

double NumberProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    const double number = jsc_value_is_number(value) ? jsc_value_to_double(value) : 0;
    g_object_unref(value);
    return number;
}

std::optional<vendrake::ScriptResult> ResultOf(JSCValue* value)
{
    if (!jsc_value_is_object(value))
        return std::nullopt;
    vendrake::ScriptResult result;
    result.form = StringProperty(value, "form");
    result.containers = static_cast<std::size_t>(std::clamp(NumberProperty(value, "containers"), 0.0, kMaxContainers));
    JSCValue* listings = jsc_value_object_get_property(value, "listings");
    if (jsc_value_is_array(listings)) {
        const double length = std::clamp(NumberProperty(listings, "length"), 0.0, double(vendrake::kMaxListings));
        for (unsigned i = 0; i < static_cast<unsigned>(length); ++i) {
            JSCValue* item = jsc_value_object_get_property_at_index(listings, i);
            if (jsc_value_is_object(item))
                result.listings.push_back({StringProperty(item, "link"), StringProperty(item, "title"),
                                           StringProperty(item, "price"), StringProperty(item, "shipping"),
                                           StringProperty(item, "ended")});
            g_object_unref(item);
        }
    }
    g_object_unref(listings);
    return result;
}

} // namespace

struct CListingReader::Request {
    Done done;
    GCancellable* cancellable; // a reference of its own
};

CListingReader::~CListingReader()
{
    Cancel();
}

void CListingReader::Cancel()
{
    if (!m_pCancellable)
        return;
    g_cancellable_cancel(m_pCancellable);
    g_object_unref(m_pCancellable);
    m_pCancellable = nullptr;
}

void CListingReader::Read(WebKitWebView* view, Done done)
{
    Cancel();
    const auto script = vendrake::res::Find(vendrake::res::kListingScript);
    if (!view || script.empty()) {
        done(std::nullopt);
        return;
    }
    m_pCancellable = g_cancellable_new();
    auto* request = new Request{std::move(done), G_CANCELLABLE(g_object_ref(m_pCancellable))};
    webkit_web_view_evaluate_javascript(view, reinterpret_cast<const char*>(script.data()),
                                        static_cast<gssize>(script.size()), kWorldName, "vendrake:listings.js",
                                        m_pCancellable, reinterpret_cast<GAsyncReadyCallback>(OnEvaluated), request);
}

void CListingReader::OnEvaluated(GObject* view, GAsyncResult* result, void* data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    const bool cancelled = g_cancellable_is_cancelled(request->cancellable);
    g_object_unref(request->cancellable);
    if (error)
        g_error_free(error);
    if (cancelled) {
        if (value)
            g_object_unref(value);
        return;
    }
    std::optional<vendrake::ScriptResult> read = value ? ResultOf(value) : std::nullopt;
    if (value)
        g_object_unref(value);
    request->done(std::move(read));
}
