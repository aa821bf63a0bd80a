#pragma once
// Tells the desktop's notification service (org.freedesktop.Notifications on the session
// bus, spoken to with GDBus directly: it needs no GApplication) of a watched search's
// new listings, and hears when the person activates one of those notifications. Without
// a session bus or a service, nothing is told, and the watched list still counts.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

class CWatchNotifier {
public:
    // `activated` hears the tag of a notification the person activated.
    using Activated = std::function<void(const std::string& tag)>;

    explicit CWatchNotifier(Activated activated);
    ~CWatchNotifier();
    CWatchNotifier(const CWatchNotifier&) = delete;
    CWatchNotifier& operator=(const CWatchNotifier&) = delete;

    // Shows `summary`; activating it gives `tag` back. An earlier notification of the same
    // tag is replaced, so a search has one on the screen at most.
    void Notify(const std::string& tag, const std::string& summary);

private:
    static void OnSignal(GDBusConnection* connection, const char* sender, const char* path, const char* interface,
                         const char* signal, GVariant* parameters, void* self);

    GDBusConnection* m_bus = nullptr;
    unsigned m_subscription = 0;
    Activated m_activated;
    std::map<std::uint32_t, std::string> m_tags; // by the service's notification id
    // False once this is gone, for the replies still on their way.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};
