#pragma once
// The application: starts the main window for the command line it was given, and keeps
// the settings for the run.

#include "CVendrakeDoc.h"
#include "CommandLine.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <optional>
#include <string>

class CMainFrame;
class CSignalShutdown;
class CSingleInstance;
class wxFileConfig;

class CVendrakeApp : public wxApp {
public:
    // `instance`, when given, is this copy's place on the session bus, through which
    // later starts hand their requests to the window.
    CVendrakeApp(vendrake::CommandLine commandLine, std::unique_ptr<CSingleInstance> instance = nullptr);
    ~CVendrakeApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    // A request from a later start. One that cannot be carried out is refused with a
    // line on standard error; the others wait for the event loop, merged into one while
    // they come faster than the window carries them out.
    void TakeRequest(const vendrake::CommandLine& request, const std::string& startupId);
    // The request in the window: its file, site and keywords; the window comes to the front.
    void OnRequest(const vendrake::CommandLine& request, const std::string& startupId);

    vendrake::CommandLine m_commandLine;
    CVendrakeDoc m_document;
    wxWeakRef<CMainFrame> m_pMainFrame; // null once the window is gone
    std::unique_ptr<CSignalShutdown> m_shutdown;
    std::unique_ptr<CSingleInstance> m_instance;
    std::optional<vendrake::CommandLine> m_request; // taken, not yet carried out
    std::string m_requestStartupId;
};

namespace vendrake {
// Runs the program for `argc`/`argv` and returns its exit status. --help, --version and
// the switches that need no window are handled before the toolkit starts.
int VendrakeMain(int argc, char** argv);

// What keeps the window from carrying out `request`, "" when nothing does: keywords
// longer than the keyword box takes. Needs no toolkit.
std::string KeywordsError(const CommandLine& request);
// The same, or a file that cannot be opened (a relative path is taken from the working
// folder). Needs no toolkit.
std::string RequestError(const CommandLine& request);

// Sends the toolkit's failed assertions to standard error, one line each, in place of its
// "An assertion failed!" dialog, whose Stop button would end the program.
void LogToolkitAssertions();

// The catalogues' folder: beside the program when it runs from the build tree, else
// where the package installs them.
wxString CatalogDir();

// Shows the program's texts in the user's language, from the catalogues installed with
// it or, run from the build tree, those beside it. Call after the toolkit has started.
void UseTranslations();

// Asks GTK for its dark theme variant, so bars, menus, tooltips and tabs are all drawn
// dark alike. Call after the toolkit has started, before the first window.
void UseDarkTheme();
} // namespace vendrake
