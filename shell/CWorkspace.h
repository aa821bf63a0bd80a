#pragma once
// Where the main window stands and how its bars are laid out, kept in the settings from
// one run to the next: the window's place and size, whether it is maximized, the
// toolbar's dock or floating place, and whether the status bar shows.

#include <wx/eventfilter.h>
#include <wx/gdicmn.h>

class wxAuiManager;
class wxConfigBase;
class wxFrame;
class wxTopLevelWindow;
class wxWindow;

class CWorkspace : private wxEventFilter {
public:
    // The toolbar's pane, by the name its layout is stored under.
    static constexpr const char* kToolBarPane = "Standard";
    // The pane of the search form, which fills the rest of the window.
    static constexpr const char* kViewPane = "View";

    // Where a floating window of `size` at `pos` stands wholly in the work area of the
    // screen it is on, or else of the screen of `near`.
    static wxPoint OnScreen(wxPoint pos, wxSize size, const wxWindow& near);

    // `layout` manages `frame`; both outlive the workspace.
    CWorkspace(wxFrame& frame, wxAuiManager& layout);
    ~CWorkspace() override;
    CWorkspace(const CWorkspace&) = delete;
    CWorkspace& operator=(const CWorkspace&) = delete;

    // Places the window and lays out its panes as the settings say. What cannot be used
    // (a place on a screen that is gone, a damaged layout) falls back to the defaults.
    void Load(const wxConfigBase& config);
    // Writes the placement and the layout. Does not flush.
    void Save(wxConfigBase& config) const;

    // Puts floating panes back in front of the window, which covers them when it comes
    // to the front.
    void RaiseFloatingPanes();

private:
    // The size of the window itself, without the frame the window manager puts round it.
    wxSize OwnSize() const;
    void PlaceFloatingPanesOnScreen();
    // A click in the window puts its floating panes back in front: a window already
    // active that something stacked over its floating toolbar hears nothing else from
    // the window manager when a person clicks it to get the toolbar back.
    int FilterEvent(wxEvent& event) override;

    wxFrame& m_frame;
    wxAuiManager& m_layout;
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
