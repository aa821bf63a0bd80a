#include "CListingOutline.h"

#include "EventLog.h"
#include "Resources.h"
#include "TextUtil.h"

#include <webkit2/webkit2.h>

#include <utility>

namespace {
constexpr const char* kWorld = "vendrake-watch";
}

CListingOutline::~CListingOutline()
{
    Clear();
}

void CListingOutline::Outline(const std::vector<WebKitWebView*>& views, std::vector<std::string> numbers)
{
    Clear();
    if (numbers.empty())
        return;
    m_numbers = std::move(numbers);
    for (WebKitWebView* view : views) {
        m_views.push_back(WEBKIT_WEB_VIEW(g_object_ref(view)));
        g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    }
}

void CListingOutline::Clear()
{
    for (WebKitWebView* view : m_views) {
        g_signal_handlers_disconnect_by_data(view, this);
        g_object_unref(view);
    }
    m_views.clear();
    m_numbers.clear();
}

void CListingOutline::OnLoadChanged(WebKitWebView* view, int event, CListingOutline* self)
{
    if (event == WEBKIT_LOAD_FINISHED)
        self->Run(view);
}

void CListingOutline::Run(WebKitWebView* view)
{
    // One string of numbers joined by commas: the engine hands no arrays to a script.
    std::string numbers;
    for (const std::string& number : m_numbers)
        numbers += (numbers.empty() ? "" : ",") + number;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert_value(&arguments, "numbers", g_variant_new_string(numbers.c_str()));
    const auto body = vendrake::res::Find(vendrake::res::kWatchOutlineScript);
    // The view is kept alive by the call itself; the answer only goes to the log.
    webkit_web_view_call_async_javascript_function(
        view, reinterpret_cast<const char*>(body.data()), gssize(body.size()), g_variant_dict_end(&arguments), kWorld,
        nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(source));
            if (value && jsc_value_is_number(value))
                vendrake::eventlog::Write("watch: outlined " + std::to_string(jsc_value_to_int32(value)) +
                                          " new listings in " + vendrake::ShownText(uri ? uri : ""));
            else
                vendrake::eventlog::Write(std::string("watch: outline failed: ") +
                                          (error ? error->message : "no number"));
            if (value)
                g_object_unref(value);
            if (error)
                g_error_free(error);
        },
        nullptr);
}
