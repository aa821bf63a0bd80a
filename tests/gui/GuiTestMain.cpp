// Runs the GUI tests inside one wx application, with the fake web as the network of
// every web view. Needs a display (the test command runs it under Xvfb).

#include "EventLog.h"
#include "GuiTestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    vendrake::eventlog::SetEnabled(std::getenv("VENDRAKE_TEST_VERBOSE") != nullptr);
    // Settings of their own, never the user's.
    char config[] = "/tmp/vendrake-gui-config-XXXXXX";
    if (!mkdtemp(config))
        return 1;
    setenv("XDG_CONFIG_HOME", config, 1);
    // Cookies, site data and cache of their own too.
    const std::string data = std::string(config) + "/data", cache = std::string(config) + "/cache";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // A home of their own too, so a file a page manages to save lands where the tests
    // look for it, never in the user's home.
    const std::string home = std::string(config) + "/home";
    g_mkdir_with_parents(home.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    guitest::InstallFakeBrowser(data, std::string(config) + "/opened-links.txt");
    // Before the toolkit starts, so the web engine sees the proxy from the beginning.
    guitest::FakeWeb::Get().Start();
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    guitest::FakeWeb::Get().Stop();
    return result;
}
