#pragma once
// What the main window's commands and the watcher need of the window itself: the frame
// implements it, and they know no more of the frame than this.

#include <string>

class CVendrakeView;
class CWatcher;
class wxConfigBase;
class wxString;
class wxWindow;

class IMainWindow {
public:
    // The window, as the parent of the commands' dialogs.
    virtual wxWindow& Window() = 0;
    virtual CWatcher& GetWatcher() const = 0;
    virtual CVendrakeView* GetView() const = 0;
    // Brings the window to the front; `startupId` as the desktop gave it, or "".
    virtual void Present(const std::string& startupId) = 0;

    // Renews the document and refills the search form.
    virtual void NewDocument() = 0;
    // Opens `path` as the document; on failure changes nothing and tells the user why.
    virtual bool OpenDocument(const wxString& path, wxString* error) = 0;

    virtual bool ToolBarShown() = 0;
    virtual void ShowToolBar(bool show) = 0;
    // Lays the window out again, as after the status bar was shown or hidden.
    virtual void Relayout() = 0;

    virtual void SaveWorkspace(wxConfigBase& config) const = 0;

protected:
    ~IMainWindow() = default;
};
