#include "DefaultBrowser.h"

#include "EventLog.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <chrono>
#include <memory>

namespace vendrake {
namespace {

void Failed(const std::string& why, const BrowserFailed& failed)
{
    eventlog::Write("cannot open the browser: " + why);
    if (failed)
        failed(why);
}

// A started browser, watched until it ends: one that ends with a failure at once did not
// open the page, and the launcher that started it had no way to say so.
struct Started {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    BrowserFailed failed;
};

void OnEnded(GPid pid, int status, gpointer data)
{
    const std::unique_ptr<Started> started(static_cast<Started*>(data));
    g_spawn_close_pid(pid);
    GError* error = nullptr;
    if (g_spawn_check_wait_status(status, &error))
        return;
    const std::string why = error->message;
    g_error_free(error);
    if (std::chrono::steady_clock::now() - started->at < std::chrono::seconds(kBrowserStartSeconds))
        Failed(why, started->failed);
}

void OnSpawned(GDesktopAppInfo*, GPid pid, gpointer data)
{
    auto* failed = static_cast<const BrowserFailed*>(data);
    g_child_watch_add(pid, OnEnded, new Started{std::chrono::steady_clock::now(), *failed});
}

} // namespace

bool OpenInDefaultBrowser(const std::string& uri, const BrowserFailed& failed)
{
    GError* error = nullptr;
    char* scheme = g_uri_parse_scheme(uri.c_str());
    GAppInfo* app = scheme ? g_app_info_get_default_for_uri_scheme(scheme) : nullptr;
    g_free(scheme);
    bool launched = false;
    if (app && G_IS_DESKTOP_APP_INFO(app)) {
        // Spawned here, not by the desktop's launcher, so that its end can be watched; a
        // browser started over D-Bus instead tells nothing of how it ends.
        GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
        launched = g_desktop_app_info_launch_uris_as_manager(
            G_DESKTOP_APP_INFO(app), &uris, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
            nullptr, nullptr, OnSpawned, const_cast<BrowserFailed*>(&failed), &error);
    } else {
        launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    }
    if (app)
        g_object_unref(app);
    if (launched)
        return true;
    const std::string why = error ? error->message : "no browser";
    if (error)
        g_error_free(error);
    Failed(why, failed);
    return false;
}

} // namespace vendrake
