#include "CSingleInstance.h"

#include "EventLog.h"
#include "ProgramInfo.h"
#include "SiteChoice.h"
#include "SiteTable.h"

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The one action the running copy offers other starts; its parameter is a dictionary of
// the request's parts, each optional.
constexpr const char* kRequestAction = "request";
constexpr const char* kPath = "path";            // bytes: a file name need not be UTF-8
constexpr const char* kSite = "site";            // the site's code
constexpr const char* kKeywords = "keywords";    // bytes, as they came on the command line
constexpr const char* kNewSearch = "new-search"; // boolean
constexpr const char* kAddresses = "addresses";  // "current" or "classic"
constexpr const char* kCompare = "compare";      // the compared sites' codes, joined by commas
constexpr const char* kWatch = "watch";          // boolean: keep the site and keywords as watched
constexpr const char* kStartupId = "startup-id";

// The startup notification id the desktop gave this start (X11), or its activation
// token (Wayland); the running window needs it to be let to the front.
std::string OwnStartupId()
{
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        const char* value = std::getenv(name);
        if (value && *value && g_utf8_validate(value, -1, nullptr))
            return value;
    }
    return {};
}

} // namespace

CSingleInstance::CSingleInstance()
    : m_app(g_application_new(vendrake::kApplicationId, G_APPLICATION_DEFAULT_FLAGS))
{
    GSimpleAction* request = g_simple_action_new(kRequestAction, G_VARIANT_TYPE_VARDICT);
    g_signal_connect(request, "activate", G_CALLBACK(OnRequest), this);
    g_action_map_add_action(G_ACTION_MAP(m_app), G_ACTION(request));
    g_object_unref(request);
    // Another program may ask to activate the application: it comes to the front.
    g_signal_connect(m_app, "activate", G_CALLBACK(OnActivate), this);

    GError* error = nullptr;
    if (!g_application_register(m_app, nullptr, &error)) {
        std::fprintf(stderr, "vendrake: cannot look for a running copy on the session bus: %s\n", error->message);
        g_error_free(error);
    }
}

CSingleInstance::~CSingleInstance()
{
    // The name on the bus goes with the application object.
    g_signal_handlers_disconnect_by_data(m_app, this);
    g_object_unref(m_app);
}

bool CSingleInstance::IsRemote() const
{
    return g_application_get_is_registered(m_app) && g_application_get_is_remote(m_app);
}

bool CSingleInstance::Send(const vendrake::CommandLine& line, std::string& error)
{
    if (!g_action_group_has_action(G_ACTION_GROUP(m_app), kRequestAction)) {
        error = "the running Vendrake does not take requests from other starts";
        return false;
    }
    GVariantDict request;
    g_variant_dict_init(&request, nullptr);
    if (!line.path.empty()) {
        // The running copy has a working folder of its own.
        char* path = g_canonicalize_filename(line.path.c_str(), nullptr);
        g_variant_dict_insert_value(&request, kPath, g_variant_new_bytestring(path));
        g_free(path);
    }
    if (line.site)
        g_variant_dict_insert_value(&request, kSite, g_variant_new_string(vendrake::g_sites[*line.site].pszSiteCode));
    if (line.keywords)
        g_variant_dict_insert_value(&request, kKeywords, g_variant_new_bytestring(line.keywords->c_str()));
    if (line.newSearch)
        g_variant_dict_insert_value(&request, kNewSearch, g_variant_new_boolean(TRUE));
    if (line.addresses)
        g_variant_dict_insert_value(
            &request, kAddresses, g_variant_new_string(std::string(vendrake::AddressSetName(*line.addresses)).c_str()));
    if (line.compareSites)
        g_variant_dict_insert_value(&request, kCompare,
                                    g_variant_new_string(vendrake::FormatCompareSites(*line.compareSites).c_str()));
    if (line.watch)
        g_variant_dict_insert_value(&request, kWatch, g_variant_new_boolean(TRUE));
    if (const std::string id = OwnStartupId(); !id.empty())
        g_variant_dict_insert_value(&request, kStartupId, g_variant_new_string(id.c_str()));
    g_action_group_activate_action(G_ACTION_GROUP(m_app), kRequestAction, g_variant_dict_end(&request));

    // The request is a message on its way; it must have left before this process ends.
    GError* failure = nullptr;
    if (!g_dbus_connection_flush_sync(g_application_get_dbus_connection(m_app), nullptr, &failure)) {
        error = std::string("the request did not reach the running Vendrake: ") + failure->message;
        g_error_free(failure);
        return false;
    }
    return true;
}

void CSingleInstance::SetHandler(Handler handler)
{
    m_handler = std::move(handler);
    for (const auto& [request, startupId] : std::exchange(m_waiting, {}))
        m_handler(request, startupId);
}

void CSingleInstance::Deliver(const vendrake::CommandLine& request, const std::string& startupId)
{
    if (m_handler)
        m_handler(request, startupId);
    else
        m_waiting.emplace_back(request, startupId);
}

void CSingleInstance::OnRequest(GSimpleAction*, GVariant* parameter, CSingleInstance* self)
{
    vendrake::CommandLine request;
    const char* text = nullptr;
    if (g_variant_lookup(parameter, kPath, "^&ay", &text))
        request.path = text;
    if (g_variant_lookup(parameter, kSite, "&s", &text))
        request.site = vendrake::FindSite(text);
    if (g_variant_lookup(parameter, kKeywords, "^&ay", &text))
        request.keywords = text;
    gboolean newSearch = FALSE;
    if (g_variant_lookup(parameter, kNewSearch, "b", &newSearch))
        request.newSearch = newSearch;
    if (g_variant_lookup(parameter, kAddresses, "&s", &text))
        request.addresses = vendrake::ParseAddressSet(text);
    // A list the running copy would refuse is dropped, as an unknown site is.
    if (g_variant_lookup(parameter, kCompare, "&s", &text))
        if (vendrake::CompareSiteList sites = vendrake::ParseCompareSites(text); sites.error.empty())
            request.compareSites = std::move(sites.sites);
    gboolean watch = FALSE;
    if (g_variant_lookup(parameter, kWatch, "b", &watch))
        request.watch = watch;
    std::string startupId;
    if (g_variant_lookup(parameter, kStartupId, "&s", &text))
        startupId = text;
    vendrake::eventlog::Write("request from another start");
    self->Deliver(request, startupId);
}

void CSingleInstance::OnActivate(GApplication*, CSingleInstance* self)
{
    self->Deliver({}, {});
}
