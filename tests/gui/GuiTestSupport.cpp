#include "GuiTestSupport.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef VENDRAKE_SOURCE_DIR
#error "VENDRAKE_SOURCE_DIR must name the source tree"
#endif

namespace guitest {
namespace {

// Pulls one string field out of a JSON line written by the fake web. Its values are
// plain JSON strings; escapes other than \" and \\ do not occur in what we read.
std::string Field(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\": ";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    at += key.size();
    if (line[at] != '"') {
        size_t end = line.find_first_of(",}", at);
        return line.substr(at, end - at);
    }
    std::string value;
    for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            ++i;
        value += line[i];
    }
    return value;
}

} // namespace

FakeWeb& FakeWeb::Get()
{
    static FakeWeb web;
    return web;
}

void FakeWeb::Attach()
{
    const char* port = std::getenv("VENDRAKE_FAKEWEB_PORT");
    const char* log = std::getenv("VENDRAKE_FAKEWEB_LOG");
    if (!port || !log)
        throw std::runtime_error("no fake web: run the tests through tests/support/vendrake_world.py");
    m_port = std::atoi(port);
    m_log = log;
    const char* world = std::getenv("VENDRAKE_WORLD");
    m_direct = world && std::string(world) == "direct";
    for (const char* other : {"HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(other);
    if (m_direct) {
        // The names resolve to the world's server; a proxy would stand in its way.
        unsetenv("http_proxy");
        unsetenv("https_proxy");
        return;
    }
    // The proxy the web engine reads is the fake web, whatever else the caller had set.
    // It plays the https sites too, with certificates from a test authority that only
    // the world of the tests trusts (see vendrake_world.py).
    const std::string proxy = "http://127.0.0.1:" + std::to_string(m_port);
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("https_proxy", proxy.c_str(), 1);
}

namespace {

// Every record of the log after the first `skip`, in order.
std::vector<Request> Records(const std::string& log, size_t skip)
{
    std::vector<Request> records;
    std::ifstream in(log);
    std::string line;
    size_t index = 0;
    while (std::getline(in, line)) {
        if (line.empty() || index++ < skip)
            continue;
        Request r;
        r.t = std::atof(Field(line, "t").c_str());
        r.method = Field(line, "method");
        r.url = Field(line, "url");
        r.host = Field(line, "host");
        r.path = Field(line, "path");
        r.protocol = Field(line, "protocol");
        records.push_back(std::move(r));
    }
    return records;
}

constexpr const char* kTunnel = "CONNECT";

} // namespace

std::vector<Request> FakeWeb::Requests() const
{
    std::vector<Request> requests;
    for (Request& r : Records(m_log, m_skip))
        if (r.method != kTunnel)
            requests.push_back(std::move(r));
    return requests;
}

std::vector<std::string> FakeWeb::Tunnels() const
{
    std::vector<std::string> tunnels;
    for (const Request& r : Records(m_log, m_skip))
        if (r.method == kTunnel)
            tunnels.push_back(r.url);
    return tunnels;
}

void FakeWeb::Clear()
{
    std::ifstream in(m_log);
    std::string line;
    size_t count = 0;
    while (std::getline(in, line))
        if (!line.empty())
            ++count;
    m_skip = count;
}

std::string FakeWeb::Url(const std::string& host, const std::string& pathAndQuery) const
{
    return "http://" + host + pathAndQuery;
}

void FakeWeb::SetHostMode(const std::string& host, const std::string& mode)
{
    char* h = g_uri_escape_string(host.c_str(), nullptr, FALSE);
    char* m = g_uri_escape_string(mode.c_str(), nullptr, FALSE);
    const std::string request = std::string("GET http://control.test/__fake/host-mode?host=") + h + "&mode=" + m +
        " HTTP/1.0\r\nHost: control.test\r\n\r\n";
    g_free(h);
    g_free(m);
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_enable_proxy(client, FALSE); // it is the proxy
    GError* error = nullptr;
    GSocketConnection* connection =
        g_socket_client_connect_to_host(client, "127.0.0.1", guint16(m_port), nullptr, &error);
    g_object_unref(client);
    if (!connection) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot reach the fake web: " + message);
    }
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    char answer[64] = {};
    gsize read = 0;
    const bool ok = g_output_stream_write_all(out, request.data(), request.size(), nullptr, nullptr, nullptr) &&
        g_input_stream_read_all(in, answer, sizeof answer - 1, &read, nullptr, nullptr);
    g_object_unref(connection);
    if (!ok || std::string(answer).find(" 200 ") == std::string::npos)
        throw std::runtime_error("the fake web refused the mode " + mode + " for " + host + ": " + answer);
}

std::string ProtocolFor(const std::string& url)
{
    return FakeWeb::Get().Direct() && url.rfind("https://", 0) == 0 ? "HTTP/2.0" : "HTTP/1.1";
}

std::vector<std::string> RequestsOverTheWrongProtocol()
{
    std::vector<std::string> wrong;
    for (const Request& r : FakeWeb::Get().Requests())
        if (r.protocol != ProtocolFor(r.url))
            wrong.push_back(r.url + ": " + r.protocol);
    return wrong;
}

namespace {
std::string g_openedLinks;
}

void InstallFakeBrowser(const std::string& dataHome, const std::string& record)
{
    g_openedLinks = record;
    const std::string applications = dataHome + "/applications";
    g_mkdir_with_parents(applications.c_str(), 0700);
    std::ofstream(applications + "/vendrake-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Browser\n"
        << "Exec=sh -c 'echo \"$1\" >> " << record << "' browser %u\n"
        << "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    SetDefaultBrowser("vendrake-test-browser.desktop");
}

void SetDefaultBrowser(const std::string& desktopId)
{
    const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
    for (const std::string& folder : {applications, std::string(g_get_user_config_dir())})
        std::ofstream(folder + "/mimeapps.list") << "[Default Applications]\nx-scheme-handler/http=" << desktopId
                                                 << "\nx-scheme-handler/https=" << desktopId << "\n";
}

std::vector<std::string> OpenedInBrowser()
{
    std::vector<std::string> links;
    std::ifstream in(g_openedLinks);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            links.push_back(line);
    return links;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // Instrumented builds run the program several times slower; their test environment
    // stretches every wait alike (VENDRAKE_TEST_TIMEOUT_SCALE).
    static const double scale = [] {
        const char* value = std::getenv("VENDRAKE_TEST_TIMEOUT_SCALE");
        const double parsed = value ? std::atof(value) : 1.0;
        return parsed >= 1.0 ? parsed : 1.0;
    }();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::milliseconds>(timeout * scale);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE)) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

void Pump(std::chrono::milliseconds duration)
{
    // A pause of this length exactly: unlike the waits, it does not stretch.
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

std::string RunScript(WebKitWebView* view, const std::string& script)
{
    struct Result {
        bool done = false;
        std::string value;
    };
    // Shared with the callback, which may come after we have given up waiting.
    auto result = std::make_shared<Result>();
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* object, GAsyncResult* async, gpointer data) {
            std::unique_ptr<std::shared_ptr<Result>> r(static_cast<std::shared_ptr<Result>*>(data));
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), async, nullptr)) {
                char* text = jsc_value_to_string(value);
                (*r)->value = text ? text : "";
                g_free(text);
                g_object_unref(value);
            }
            (*r)->done = true;
        },
        new std::shared_ptr<Result>(result));
    WaitUntil([&] { return result->done; }, std::chrono::seconds(10));
    return result->value;
}

std::string CurrentUri(WebKitWebView* view)
{
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

bool IsLoading(WebKitWebView* view)
{
    return webkit_web_view_is_loading(view);
}

} // namespace guitest

namespace guitest {

void ForEachWidget(const std::function<void(GtkWidget*)>& visit)
{
    std::function<void(GtkWidget*)> walk = [&](GtkWidget* widget) {
        visit(widget);
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* c = children; c; c = c->next)
                walk(GTK_WIDGET(c->data));
            g_list_free(children);
        }
    };
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        walk(GTK_WIDGET(w->data));
    g_list_free(windows);
}

void WaitForFrame(GtkWidget* widget)
{
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    if (!clock)
        return;
    bool painted = false;
    const gulong handler =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    WaitUntil([&] { return painted; }, std::chrono::seconds(2));
    g_signal_handler_disconnect(clock, handler);
}

wxPoint ScreenCenter(GtkWidget* widget)
{
    WaitForFrame(widget);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, left = 0, topY = 0;
    gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &left, &topY);
    return wxPoint(left + x, topY + y);
}

std::string ShownTooltip()
{
    std::string text;
    ForEachWidget([&](GtkWidget* widget) {
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        if (GTK_IS_LABEL(widget) && gtk_widget_get_mapped(widget) &&
            G_OBJECT_TYPE_NAME(top) == std::string("GtkTooltipWindow"))
            text = gtk_label_get_text(GTK_LABEL(widget));
    });
    return text;
}

std::string HostOf(const std::string& url)
{
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    if (uri)
        g_uri_unref(uri);
    return host;
}

} // namespace guitest
