#pragma once
// What the main window's commands do, and when they can be used. The command table
// names, in each command's row, the handler and the state rule here that it takes
// (Commands.h); the view's navigation commands are the view's own, and the Edit menu's
// commands that follow the focus are CEditCommands'.

#include <wx/translation.h>

#include <string>

class IMainWindow;
class CSearchMemory;
class CStatusBar;
class CTabCommands;
class CVendrakeView;
class wxCommandEvent;
class wxUpdateUIEvent;

class CFrameCommands {
public:
    // Said once Edit, Copy Page Address has put the address on the clipboard.
    static constexpr const char* kAddressCopied = wxTRANSLATE("The address of the page is on the clipboard.");
    // Edit, Clear Search History asks this first.
    // Said in the status bar by Watch This Search.
    static constexpr const char* kWatching = wxTRANSLATE("Watching “%s” on eBay %s.");
    static constexpr const char* kWatchedAlready = wxTRANSLATE("“%s” on eBay %s is watched already.");
    static constexpr const char* kClearHistoryQuestion = wxTRANSLATE(
        "Clear the search history?\n\nThe keyword box will no longer offer the keywords of earlier searches.");

    // All of them outlive the commands.
    CFrameCommands(IMainWindow& frame, CVendrakeView& view, CStatusBar& statusBar, CSearchMemory& searches,
                   CTabCommands& tabs);
    CFrameCommands(const CFrameCommands&) = delete;
    CFrameCommands& operator=(const CFrameCommands&) = delete;

    // Handlers.
    void FileNew(const wxCommandEvent&);
    void FileOpen(const wxCommandEvent&);
    void FileSave(const wxCommandEvent&);
    void FilePrint(const wxCommandEvent&);
    void AppExit(const wxCommandEvent&);
    void AppAbout(const wxCommandEvent&);
    void NextTab(const wxCommandEvent&);
    void PreviousTab(const wxCommandEvent&);
    void GoTab(const wxCommandEvent& event); // the tab of the key's number
    void FocusKeywords(const wxCommandEvent&);
    void Find(const wxCommandEvent&);
    void FindNext(const wxCommandEvent&);
    void FindPrevious(const wxCommandEvent&);
    void ZoomIn(const wxCommandEvent&);
    void ZoomOut(const wxCommandEvent&);
    void ZoomReset(const wxCommandEvent&);
    void ChooseAddresses(const wxCommandEvent& event); // the set of the event's command
    void ToggleToolBar(const wxCommandEvent&);
    void ToggleStatusBar(const wxCommandEvent&);
    void OpenInBrowser(const wxCommandEvent&);
    void CopyPageAddress(const wxCommandEvent&);
    void ClearSearchHistory(const wxCommandEvent&);
    void ChooseTabs(const wxCommandEvent&);
    void CompareSites(const wxCommandEvent&);
    void WatchSearch(const wxCommandEvent&);
    void WatchedSearches(const wxCommandEvent&);

    // State rules.
    void FindBarShown(wxUpdateUIEvent& event) const;
    void AddressesChosen(wxUpdateUIEvent& event) const;
    void ToolBarShown(wxUpdateUIEvent& event) const;
    void StatusBarShown(wxUpdateUIEvent& event) const;
    // Only a page of the web has an address worth taking elsewhere; the start page's is
    // the program's own.
    void WebPageInFront(wxUpdateUIEvent& event) const;
    void HasHistory(wxUpdateUIEvent& event) const;
    void Comparing(wxUpdateUIEvent& event) const;
    // A search can be watched once the form has keywords for it.
    void CanWatch(wxUpdateUIEvent& event) const;
    // A command no part of the window carries out is shown disabled.
    void NotCarriedOut(wxUpdateUIEvent& event) const;

private:
    // The address of the page in front, when it is one the web can have ("" on the
    // start page).
    std::string FrontPageAddress() const;

    IMainWindow& m_frame;
    CVendrakeView& m_view;
    CStatusBar& m_statusBar;
    CSearchMemory& m_searches;
    CTabCommands& m_tabs;
};
