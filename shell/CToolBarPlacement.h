#pragma once
// Keeps the toolbar whole wherever a person puts it: upright at a side of the window,
// within the length of its dock (a drop low in a side dock would push its last tools off
// the window), and floating in a window as large as its tools. A double-click on the
// floating window's caption docks it again where it was docked.

#include <gtk/gtk.h>
#include <wx/window.h>

class CStandardBar;
class wxSizeEvent;
class wxAuiManager;
class wxFrame;
class wxAuiPaneInfo;

class CToolBarPlacement {
public:
    // `bar` is the pane `paneName` of `layout`, which manages `frame`; all outlive this.
    CToolBarPlacement(wxFrame& frame, wxAuiManager& layout, CStandardBar& bar, const char* paneName);
    ~CToolBarPlacement();
    CToolBarPlacement(const CToolBarPlacement&) = delete;
    CToolBarPlacement& operator=(const CToolBarPlacement&) = delete;

    // Fits the bar to where its pane is now; lays the window out again when that changed it.
    void Fit();

private:
    void OnSize(wxSizeEvent& event);
    bool FitInDock(wxAuiPaneInfo& pane) const;
    bool FitFloatingWindow(wxAuiPaneInfo& pane);
    static void OnCaptionPressed(GtkGestureMultiPress*, int presses, double x, double y, CToolBarPlacement* self);

    wxFrame& m_frame;
    wxAuiManager& m_layout;
    CStandardBar& m_bar;
    const char* m_paneName;
    GtkWidget* m_captionOf = nullptr; // the floating window whose clicks are heard
    GtkGesture* m_caption = nullptr;
};
