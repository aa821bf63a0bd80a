#include "DefaultBrowser.h"

#include "EventLog.h"

#include <gio/gio.h>

namespace vendrake {

bool OpenInDefaultBrowser(const std::string& uri, std::string* error)
{
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure))
        return true;
    const std::string message = failure->message;
    g_error_free(failure);
    eventlog::Write("cannot open the browser: " + message);
    if (error)
        *error = message;
    return false;
}

} // namespace vendrake
