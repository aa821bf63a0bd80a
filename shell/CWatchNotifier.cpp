#include "CWatchNotifier.h"

#include "EventLog.h"
#include "ProgramInfo.h"

#include <gio/gio.h>
#include <wx/translation.h>

#include <memory>
#include <utility>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The action a notification's own click invokes.
constexpr const char* kDefaultAction = "default";
// The service's own time for a notification to stay.
constexpr gint32 kServiceTimeout = -1;
constexpr int kCallTimeoutMs = 10000;

} // namespace

CWatchNotifier::CWatchNotifier(Activated activated)
    : m_activated(std::move(activated))
{
    GError* error = nullptr;
    m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!m_bus) {
        vendrake::eventlog::Write(std::string("watch: no session bus, nothing will be told: ") + error->message);
        g_error_free(error);
        return;
    }
    // Only the service's signals: another program on the bus cannot activate a search.
    m_subscription =
        g_dbus_connection_signal_subscribe(m_bus, kService, kInterface, nullptr, kPath, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, &CWatchNotifier::OnSignal, this, nullptr);
}

CWatchNotifier::~CWatchNotifier()
{
    *m_lifetime = false;
    if (m_bus) {
        g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_object_unref(m_bus);
    }
}

void CWatchNotifier::Notify(const std::string& tag, const std::string& summary)
{
    if (!m_bus)
        return;
    std::uint32_t replaces = 0;
    for (const auto& [id, known] : m_tags)
        if (known == tag)
            replaces = id;

    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", _("Show").utf8_str().data());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(vendrake::kApplicationId));
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", vendrake::kProgramName, replaces, vendrake::kApplicationId,
                                         summary.c_str(), "", &actions, &hints, kServiceTimeout);

    struct Call {
        CWatchNotifier* self;
        std::shared_ptr<bool> alive;
        std::string tag;
    };
    g_dbus_connection_call(
        m_bus, kService, kPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr,
        +[](GObject* bus, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
            if (!reply) {
                vendrake::eventlog::Write(std::string("watch: the notification service did not answer: ") +
                                          error->message);
                g_error_free(error);
                return;
            }
            guint32 id = 0;
            g_variant_get(reply, "(u)", &id);
            g_variant_unref(reply);
            if (*call->alive)
                call->self->m_tags[id] = call->tag;
        },
        new Call{this, m_lifetime, tag});
}

void CWatchNotifier::OnSignal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                              GVariant* parameters, void* data)
{
    auto* self = static_cast<CWatchNotifier*>(data);
    if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const char* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        const auto it = self->m_tags.find(id);
        if (it != self->m_tags.end() && g_strcmp0(action, kDefaultAction) == 0) {
            const std::string tag = it->second;
            vendrake::eventlog::Write("watch: notification activated");
            self->m_activated(tag);
        }
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        self->m_tags.erase(id);
    }
}
