#include "CVendrakeApp.h"

#include "CMainFrame.h"
#include "CSignalShutdown.h"
#include "CSingleInstance.h"
#include "EventLog.h"
#include "CVendrakeView.h"
#include "Settings.h"
#include "UserFolder.h"
#include "WebContext.h"

#include <gtk/gtk.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <utility>
#include <clocale>
#include <filesystem>
#include <string_view>
#include <libintl.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

CVendrakeApp::CVendrakeApp(vendrake::CommandLine commandLine, std::unique_ptr<CSingleInstance> instance)
    : m_commandLine(std::move(commandLine))
    , m_instance(std::move(instance))
{
    SetAppName(vendrake::kProgramName);
    SetVendorName(vendrake::kVendorFolder);
    SetAppDisplayName(vendrake::kProgramName);
}

CVendrakeApp::~CVendrakeApp() = default;

bool CVendrakeApp::OnInit()
{
    // The command line was parsed before the toolkit started; wx parses nothing more.
    vendrake::UseTranslations();
    vendrake::UseDarkTheme();

    std::string warning;
    wxConfigBase::Set(vendrake::settings::Open(warning).release());
    if (!warning.empty())
        std::fprintf(stderr, "vendrake: %s\n", warning.c_str());

    m_pMainFrame = CMainFrame::Start(m_document, *wxConfigBase::Get(), m_commandLine.path);
    // A file named on the command line that cannot be opened ends the program.
    if (!m_pMainFrame)
        return false;

    // A session that ends, or a `kill`, closes the window as a person would, so the
    // layout is saved and the web engine writes its cookies.
    m_shutdown = std::make_unique<CSignalShutdown>();

    SetTopWindow(m_pMainFrame);
    m_pMainFrame->Show();
    m_pMainFrame->GetView()->GetKeywordBox()->SetFocus();
    vendrake::eventlog::Write("window shown");
    m_pMainFrame->FollowCommandLine(m_commandLine);
    if (m_instance)
        m_instance->SetHandler([this](const vendrake::CommandLine& request, const std::string& startupId) {
            TakeRequest(request, startupId);
        });
    return true;
}

namespace {

// `later` over `earlier`: each part the later request has replaces the earlier one's.
void Merge(vendrake::CommandLine& earlier, const vendrake::CommandLine& later)
{
    if (!later.path.empty())
        earlier.path = later.path;
    // A site and a comparison ask for different tabs: the later one is meant.
    if (later.site) {
        earlier.site = later.site;
        if (!later.compareSites)
            earlier.compareSites.reset();
    }
    if (later.keywords)
        earlier.keywords = later.keywords;
    if (later.addresses)
        earlier.addresses = later.addresses;
    if (later.compareSites) {
        earlier.compareSites = later.compareSites;
        if (!later.site)
            earlier.site.reset();
    }
    earlier.newSearch = earlier.newSearch || later.newSearch;
    // A watch is for the search it came with.
    earlier.watch = later.watch || (earlier.watch && !later.site && !later.keywords);
}

} // namespace

void CVendrakeApp::TakeRequest(const vendrake::CommandLine& request, const std::string& startupId)
{
    // The later start checks its request before it hands it over, and says what is wrong
    // to whoever started it; a caller on the bus may skip those checks. Nothing comes up
    // in the window for a request it cannot carry out.
    if (const std::string error = vendrake::RequestError(request); !error.empty()) {
        std::fprintf(stderr, "vendrake: a request from another start was refused: %s\n", error.c_str());
        return;
    }
    // Each search would start nine loads: a burst is carried out once, with the latest
    // of each part. The bus delivers what it has before the event loop is next idle.
    const bool waiting = m_request.has_value();
    if (waiting)
        Merge(*m_request, request);
    else
        m_request = request;
    if (!startupId.empty() || !waiting)
        m_requestStartupId = startupId;
    if (waiting)
        return;
    // From the event loop, where the window is not in the middle of something.
    CallAfter([this] {
        const vendrake::CommandLine next = *std::exchange(m_request, std::nullopt);
        OnRequest(next, m_requestStartupId);
    });
}

void CVendrakeApp::OnRequest(const vendrake::CommandLine& request, const std::string& startupId)
{
    CMainFrame* frame = m_pMainFrame;
    if (!frame || frame->IsBeingDeleted())
        return;
    // First to the front, so that anything the request brings up is seen.
    frame->Present(startupId);
    wxString error;
    if (!request.path.empty() && !frame->OpenDocument(wxString::FromUTF8(request.path), &error))
        std::fprintf(stderr, "vendrake: a request from another start was refused: %s\n", error.utf8_str().data());
    else
        frame->FollowCommandLine(request);
}

int CVendrakeApp::OnExit()
{
    // Later starts no longer find this copy.
    m_instance.reset();
    m_shutdown.reset();
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

namespace vendrake {

std::string KeywordsError(const CommandLine& request)
{
    if (!request.keywords)
        return {};
    // Counted as the box counts them: characters, with what is not UTF-8 shown as one.
    gchar* text = g_utf8_make_valid(request.keywords->c_str(), gssize(request.keywords->size()));
    const unsigned long length = g_utf8_strlen(text, -1);
    g_free(text);
    if (length <= CVendrakeView::kMaxKeywordLength)
        return {};
    return "the keywords are " + std::to_string(length) + " characters long; the keyword box takes at most " +
        std::to_string(CVendrakeView::kMaxKeywordLength);
}

std::string RequestError(const CommandLine& request)
{
    if (std::string error = KeywordsError(request); !error.empty())
        return error;
    if (request.path.empty())
        return {};
    CVendrakeDoc document;
    wxString error;
    return document.OnOpenDocument(wxString::FromUTF8(request.path), error) ? std::string() : error.utf8_string();
}

wxString CatalogDir()
{
    // Also asked before the toolkit starts (--help). Run from the build tree, the
    // catalogues built beside the program are used.
    const std::string program = ExecutablePath();
    const std::filesystem::path buildTree = std::filesystem::path(program).parent_path().parent_path() / "locale";
    std::error_code error;
    return !program.empty() && std::filesystem::is_directory(buildTree, error) ? wxString(buildTree.string())
                                                                               : wxString(kLocaleDir);
}

namespace {

// The language of the program's catalogue that the C library's gettext picks, as it picks
// GTK's: from LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG; "" for none. (wx looks
// at the locale only, and would give a German window French buttons under LANGUAGE=fr.)
std::string GettextLanguage()
{
    bindtextdomain(kTextDomain, CatalogDir().fn_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    // The translation of "" is the catalogue's header (not written as a literal, which
    // xgettext would take for a text).
    const char* const headerId = "";
    const std::string header = dgettext(kTextDomain, headerId);
    constexpr std::string_view field = "Language: ";
    const size_t at = header.find(field);
    if (at == std::string::npos)
        return {};
    const size_t start = at + field.size();
    return header.substr(start, header.find('\n', start) - start);
}

} // namespace

void UseTranslations()
{
    // GTK has set the C locale from the environment already, for itself and the engine.
    wxUILocale::UseDefault();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(CatalogDir());
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // English, the texts' own language, where gettext finds no catalogue.
    const std::string language = GettextLanguage();
    translations->SetLanguage(language.empty() ? wxString("en") : wxString::FromUTF8(language));
    translations->AddCatalog(kTextDomain);
}

void UseDarkTheme()
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

void LogToolkitAssertions()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        wxString text = wxString::Format("vendrake: toolkit assertion failed in %s (%s:%d): %s%s%s", function, file,
                                         line, condition, message.empty() ? "" : ": ", message);
        text.Replace("\n", " ");
        std::fprintf(stderr, "%s\n", text.utf8_string().c_str());
    });
}

namespace {

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// For what is said before, or without, the toolkit: the catalogue read the C library's way.
void UseCatalogueWithoutToolkit()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(kTextDomain, CatalogDir().fn_str());
    bind_textdomain_codeset(kTextDomain, "UTF-8");
}

int Unregister(const CommandLine& commandLine)
{
    std::string error;
    if (!settings::Delete(error)) {
        std::fprintf(stderr, "vendrake: %s\n", error.c_str());
        return 1;
    }
    if (commandLine.embedding)
        return 0;
    UseCatalogueWithoutToolkit();
    const char* message = dgettext(kTextDomain, N_("The settings file (if there was one) has been deleted."));
    // The message goes in a box on a desktop, drawn as the program's other boxes are,
    // and to standard output without one.
    if (HasDisplay() && gtk_init_check(nullptr, nullptr)) {
        UseDarkTheme();
        GtkWidget* box =
            gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", message);
        gtk_window_set_title(GTK_WINDOW(box), "Vendrake");
        gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
    } else {
        std::printf("%s\n", message);
    }
    return 0;
}

// "-p" and "-pt": the document is opened and the program ends; there is nothing to print.
int Print(const CommandLine& commandLine)
{
    CVendrakeDoc document;
    wxString error;
    if (!document.OnOpenDocument(wxString::FromUTF8(commandLine.path), error)) {
        std::fprintf(stderr, "vendrake: %s\n", error.utf8_string().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int VendrakeMain(int argc, char** argv)
{
    DropRelativeFolders();
    std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine commandLine = ParseCommandLine(args);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        UseCatalogueWithoutToolkit();
        std::fputs(UsageText([](const char* text) { return std::string(dgettext(kTextDomain, text)); }).c_str(),
                   stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", kVersionText);
        return 0;
    case CommandLine::Action::Error: {
        // Read again in the person's language, which is set only now: the locale stays
        // C for everything that runs before the toolkit.
        UseCatalogueWithoutToolkit();
        const Translator tr{[](const char* text) { return std::string(dgettext(kTextDomain, text)); },
                            [](const char* singular, const char* plural, unsigned long count) {
                                return std::string(dngettext(kTextDomain, singular, plural, count));
                            }};
        std::fprintf(stderr, "%s\n", ParseCommandLine(args, tr).error.c_str());
        return 2;
    }
    case CommandLine::Action::Register:
        return 0;
    case CommandLine::Action::Unregister:
        return Unregister(commandLine);
    case CommandLine::Action::Dde:
        std::fprintf(stderr, "vendrake: -dde is not supported on Linux; nothing to do\n");
        return 0;
    case CommandLine::Action::Print:
        return Print(commandLine);
    case CommandLine::Action::Run:
        break;
    }
    // Keywords the box cannot take are refused before anything starts, as a bad site
    // code is: the window would otherwise find its box empty.
    if (const std::string error = KeywordsError(commandLine); !error.empty()) {
        std::fprintf(stderr, "vendrake: %s\n", error.c_str());
        return 2;
    }

    const bool displayOption = std::any_of(commandLine.toolkitArgs.begin(), commandLine.toolkitArgs.end(),
                                           [](const std::string& a) { return a.rfind("--display", 0) == 0; });
    if (!HasDisplay() && !displayOption) {
        std::fprintf(stderr, "vendrake: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        return 1;
    }
    eventlog::SetEnabled(commandLine.verbose);
    LogToolkitAssertions();
    // The application id names the window, the desktop entry and the icon alike.
    g_set_prgname(kApplicationId);

    // wx sees only the program name and the options GTK takes itself.
    std::vector<char*> toolkitArgv{argv[0]};
    std::vector<std::string> toolkitArgs = commandLine.toolkitArgs;
    for (std::string& arg : toolkitArgs)
        toolkitArgv.push_back(arg.data());
    int toolkitArgc = int(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);

    // A copy that runs already takes the request, and this start ends.
    auto instance = std::make_unique<CSingleInstance>();
    if (instance->IsRemote()) {
        // Said here, to whoever started this copy, rather than in the running window.
        if (const std::string error = RequestError(commandLine); !error.empty()) {
            std::fprintf(stderr, "vendrake: %s\n", error.c_str());
            return 1;
        }
        std::string error;
        if (!instance->Send(commandLine, error)) {
            std::fprintf(stderr, "vendrake: %s\n", error.c_str());
            return 1;
        }
        eventlog::Write("request handed to the running window");
        return 0;
    }

    wxApp::SetInstance(new CVendrakeApp(commandLine, std::move(instance)));
    if (!wxEntryStart(toolkitArgc, toolkitArgv.data())) {
        std::fprintf(stderr, "vendrake: cannot open the display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

} // namespace vendrake
