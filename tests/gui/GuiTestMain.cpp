// Runs the GUI tests inside one wx application, with the fake web as the network of
// every web view. Needs a display (the test command runs it under Xvfb).

#include "EventLog.h"
#include "CVendrakeApp.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstdio>
#include <string>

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
    // tests/support/vendrake_world.py gives this process its display, the fake web, and a
    // home, settings, data and cache folders of its own, never the user's, and removes
    // them afterwards. A file a page manages to save lands in that home, where the tests
    // look for it.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!config || !data) {
        std::fprintf(stderr, "run the GUI tests through tests/support/vendrake_world.py\n");
        return 1;
    }
    guitest::InstallFakeBrowser(data, std::string(config) + "/opened-links.txt");
    // Before the toolkit starts, so the web engine sees the proxy from the beginning.
    guitest::FakeWeb::Get().Attach();
    // A failed toolkit assertion is a line on standard error, never a dialog that would
    // hold the run until the test's time is up.
    vendrake::LogToolkitAssertions();
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
