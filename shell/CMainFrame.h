#pragma once
// The main window: native menu bar, the dockable toolbar "Standard", the status bar with
// its lock-key panes, and the search form filling the rest. Its placement and bar layout
// are kept in the per-user settings between runs.

#include "CSearchMemory.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include <memory>
#include <string>

namespace vendrake {
struct CommandLine;
}

class CEditCommands;
class CKeyRouter;
class CVendrakeDoc;
class CVendrakeView;
class wxAuiToolBar;
class wxConfigBase;
class wxStatusBar;

class CMainFrame : public wxFrame {
public:
    // The frame shows the document's title and sends File New / File Open to it.
    explicit CMainFrame(CVendrakeDoc& document);
    ~CMainFrame() override;

    CVendrakeView* GetView() const { return m_pView; }
    wxAuiToolBar* GetStandardToolBar() const { return m_wndToolBar; }
    wxAuiManager& GetAuiManager() { return m_mgr; }

    // Window placement, bar layout and what the search form remembers, from and to the
    // settings.
    void LoadWorkspace(wxConfigBase& config);
    void SaveWorkspace(wxConfigBase& config) const;

    // Shows the site of the last search in the site list (see CSearchMemory::StartSite).
    void ShowStartSite();
    // Carries out a command line's site and keywords: shows the site and searches the
    // keywords; without keywords, the keyword box is made ready for them.
    void FollowCommandLine(const vendrake::CommandLine& line);
    // Brings the window to the front for a request from another start. `startupId` is
    // the desktop's startup notification id of that start, "" when it had none.
    void Present(const std::string& startupId);
    const CSearchMemory& GetSearchMemory() const { return m_searches; }

    // Shows "<document title> - Vendrake" in the caption.
    void UpdateTitle();

    // Opens `path` as the document; on failure tells the user and changes nothing.
    bool OpenDocument(const wxString& path);

    // The prompt shown in the status bar's message pane at idle.
    static constexpr const char* kIdleMessage = wxTRANSLATE("Ready");
    // How long a notice stays in the status bar.
    static constexpr int kNoticeTime = 6000; // milliseconds
    // Says `text` in the status bar's message pane until kNoticeTime has passed.
    void ShowNotice(const wxString& text);

    // Said when typing or a paste would make the keywords longer than the box takes.
    static constexpr const char* kKeywordsTooLong =
        wxTRANSLATE("The keywords can be at most %lu characters long; the text was not entered.");
    // Edit, Clear Search History asks this first.
    static constexpr const char* kClearHistoryQuestion = wxTRANSLATE(
        "Clear the search history?\n\nThe keyword box will no longer offer the keywords of earlier searches.");
    // Said once Edit, Copy Page Address has put the address on the clipboard.
    static constexpr const char* kAddressCopied = wxTRANSLATE("The address of the page is on the clipboard.");

private:
    void CreateMenuBar();
    void CreateToolBar();
    void CreateStatusBarPanes();
    void BindCommands();
    void UpdateLockIndicators();
    void PlaceFloatingPanesOnScreen();

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnAppAbout();
    void OnClearSearchHistory();
    // The address of the page in front, when it is one the web can have ("" on the
    // start page).
    std::string FrontPageAddress() const;
    void OnToolBarMotion(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);

    CVendrakeDoc& m_document;
    wxAuiManager m_mgr;
    wxAuiToolBar* m_wndToolBar = nullptr;
    CVendrakeView* m_pView = nullptr;
    int m_hoverTool = -1;
    unsigned long m_keymapHandler = 0;
    wxTimer m_noticeTimer;
    std::unique_ptr<CKeyRouter> m_keys;
    std::unique_ptr<CEditCommands> m_edit;
    CSearchMemory m_searches;
};
