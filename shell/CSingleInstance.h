#pragma once
// One copy of the program per desktop session. The first copy to start registers the
// application id on the session bus, as a GApplication; a later start finds it there,
// hands it its request (a file, a site and keywords) and ends, and the running copy
// carries the request out in its window, which comes to the front. Without a session bus
// there is no other copy to find, and each copy runs alone.

#include "CommandLine.h"

#include <functional>
#include <string>
#include <vector>

typedef struct _GApplication GApplication;
typedef struct _GSimpleAction GSimpleAction;
typedef struct _GVariant GVariant;

class CSingleInstance {
public:
    // A request from a later start, and the desktop's startup notification id of that
    // start ("" when it had none).
    using Handler = std::function<void(const vendrake::CommandLine& request, const std::string& startupId)>;

    // Registers on the session bus, or finds the copy that has.
    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Whether another copy runs already, so that this one hands its request over.
    bool IsRemote() const;
    // Hands the file, site, keywords and --new-search of `line` to the running copy.
    // False, with `error` saying why, when the request did not get there.
    bool Send(const vendrake::CommandLine& line, std::string& error);
    // In the running copy: `handler` hears each request; those that came before it was
    // set are handed to it at once.
    void SetHandler(Handler handler);

private:
    static void OnRequest(GSimpleAction* action, GVariant* parameter, CSingleInstance* self);
    static void OnActivate(GApplication* app, CSingleInstance* self);
    void Deliver(const vendrake::CommandLine& request, const std::string& startupId);

    GApplication* m_app = nullptr;
    Handler m_handler;
    std::vector<std::pair<vendrake::CommandLine, std::string>> m_waiting;
};
