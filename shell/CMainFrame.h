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
class CStandardBar;
class CTabCommands;
class CVendrakeDoc;
class CVendrakeView;
class wxConfigBase;
class wxStatusBar;

class CMainFrame : public wxFrame {
public:
    // The frame shows the document's title and sends File New / File Open to it.
    explicit CMainFrame(CVendrakeDoc& document);
    ~CMainFrame() override;

    bool Show(bool show = true) override;

    CVendrakeView* GetView() const { return m_pView; }
    CStandardBar* GetStandardToolBar() const { return m_wndToolBar; }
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

    // Opens `path` as the document; on failure changes nothing and tells the user in a
    // box, or, given `error`, puts the reason there instead.
    bool OpenDocument(const wxString& path, wxString* error = nullptr);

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

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    void CreateMenuBar();
    void CreateToolBar();
    void CreateStatusBarPanes();
    void BindCommands();
    void UpdateLockIndicators();
    void PlaceFloatingPanesOnScreen();
    // The size of the window itself, without the frame the window manager puts round it.
    wxSize OwnSize() const;
    void FitToolBarToDock();
    void RaiseFloatingPanes();

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnAppAbout();
    void OnClearSearchHistory();
    // The address of the page in front, when it is one the web can have ("" on the
    // start page).
    std::string FrontPageAddress() const;
    void OnClose(wxCloseEvent& event);

    CVendrakeDoc& m_document;
    wxAuiManager m_mgr;
    CStandardBar* m_wndToolBar = nullptr;
    CVendrakeView* m_pView = nullptr;
    unsigned long m_keymapHandler = 0;
    wxTimer m_noticeTimer;
    wxString m_shownLink; // the link address the status bar shows, if it does
    std::unique_ptr<CKeyRouter> m_keys;
    std::unique_ptr<CEditCommands> m_edit;
    std::unique_ptr<CTabCommands> m_tabs;
    CSearchMemory m_searches;
};

namespace vendrake {

// Realizes a window that has not been shown yet at the size it has, its children laid
// out. On a window's first showing the toolkit otherwise realizes it at 2 x 1 pixels and
// waits for the window manager to tell the size of its frame; until the answer comes, GTK
// lays out the menu bar and the pages in those 2 x 1 pixels, each with a critical warning.
// Realized beforehand, the window skips that wait; wx then learns the frame's size after
// the window's was set and adds it, which is why the placement saves the size without it.
void RealizeAtOwnSize(wxTopLevelWindow& window);

} // namespace vendrake
