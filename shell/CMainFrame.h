#pragma once
// The main window: native menu bar, the dockable toolbar "Standard", the status bar
// (CStatusBar), and the search form filling the rest. What its commands do is
// CFrameCommands', named in the command table; its placement and bar layout are
// CWorkspace's, kept in the per-user settings between runs.

#include "CSearchMemory.h"
#include "CWorkspace.h"
#include "IMainWindow.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/translation.h>

#include <memory>
#include <string>

namespace vendrake {
struct CommandLine;
}

class CEditCommands;
class CFrameCommands;
class CKeyRepeat;
class CKeyRouter;
class CStandardBar;
class CTabCommands;
class CToolBarPlacement;
class CStatusBar;
class CVendrakeDoc;
class CVendrakeView;
class CWatcher;
class wxConfigBase;
class wxStatusBar;

class CMainFrame : public wxFrame, public IMainWindow {
public:
    // The frame shows the document's title and sends File New / File Open to it.
    explicit CMainFrame(CVendrakeDoc& document);
    ~CMainFrame() override;

    // Makes the main window as the program starts it, ready to be shown: the workspace
    // from `config`, the document `path` opened (a new one when `path` is empty) and the
    // site of the last search chosen. nullptr when `path` cannot be opened; the user was
    // told why.
    static CMainFrame* Start(CVendrakeDoc& document, wxConfigBase& config, const std::string& path);

    bool Show(bool show = true) override;

    CVendrakeView* GetView() const override { return m_pView; }
    CStandardBar* GetStandardToolBar() const { return m_wndToolBar; }
    wxAuiManager& GetAuiManager() { return m_mgr; }
    CWatcher& GetWatcher() const override { return *m_watcher; }

    wxWindow& Window() override { return *this; }
    bool ToolBarShown() override;
    void ShowToolBar(bool show) override;
    void Relayout() override { SendSizeEvent(); }

    // Window placement and bar layout (CWorkspace), the pages' zoom and addresses and
    // what the search form remembers, from and to the settings.
    void LoadWorkspace(wxConfigBase& config);
    void SaveWorkspace(wxConfigBase& config) const override;

    // Shows the site of the last search in the site list (see CSearchMemory::StartSite).
    void ShowStartSite();
    // Carries out a command line's site and keywords: shows the site and searches the
    // keywords; without keywords, the keyword box is made ready for them.
    void FollowCommandLine(const vendrake::CommandLine& line);
    // Brings the window to the front for a request from another start. `startupId` is
    // the desktop's startup notification id of that start, "" when it had none.
    void Present(const std::string& startupId) override;

    // Shows "<document title> - Vendrake" in the caption.
    void UpdateTitle();

    // Renews the document and refills the search form (File New).
    void NewDocument() override;
    // Opens `path` as the document; on failure changes nothing and tells the user in a
    // box, or, given `error`, puts the reason there instead.
    bool OpenDocument(const wxString& path, wxString* error = nullptr) override;

    // Said when typing or a paste would make the keywords longer than the box takes.
    static constexpr const char* kKeywordsTooLong =
        wxTRANSLATE("The keywords can be at most %lu characters long; the text was not entered.");

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    // The person's currency: chosen in the settings, else their locale's.
    void LoadCurrency(const wxConfigBase& config);
    void CreateMenuBar();
    void CreateToolBar();
    void CreateStatusBarPanes();
    void BindCommands();

    void OnClose(wxCloseEvent& event);

    CVendrakeDoc& m_document;
    wxAuiManager m_mgr;
    CWorkspace m_workspace{*this, m_mgr};
    CStandardBar* m_wndToolBar = nullptr;
    CVendrakeView* m_pView = nullptr;
    CStatusBar* m_statusBar = nullptr;     // made by the frame, which owns it
    std::unique_ptr<CKeyRepeat> m_repeats; // before m_keys, which it filters
    std::unique_ptr<CToolBarPlacement> m_toolBarPlacement;
    std::unique_ptr<CKeyRouter> m_keys;
    std::unique_ptr<CEditCommands> m_edit;
    std::unique_ptr<CTabCommands> m_tabs;
    std::unique_ptr<CFrameCommands> m_commands;
    std::unique_ptr<CWatcher> m_watcher; // after the commands: it hears each search first
    CSearchMemory m_searches;
};
