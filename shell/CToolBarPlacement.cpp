#include "CToolBarPlacement.h"

#include "CStandardBar.h"
#include "CWorkspace.h"

#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <algorithm>

CToolBarPlacement::CToolBarPlacement(wxFrame& frame, wxAuiManager& layout, CStandardBar& bar, const char* paneName)
    : m_frame(frame)
    , m_layout(layout)
    , m_bar(bar)
    , m_paneName(paneName)
{
    // wxAUI says where a pane went only by giving it a new size; a smaller window can
    // leave a side dock too short for where the bar stands in it.
    m_bar.Bind(wxEVT_SIZE, &CToolBarPlacement::OnSize, this);
    m_frame.Bind(wxEVT_SIZE, &CToolBarPlacement::OnSize, this);
}

CToolBarPlacement::~CToolBarPlacement()
{
    m_bar.Unbind(wxEVT_SIZE, &CToolBarPlacement::OnSize, this);
    m_frame.Unbind(wxEVT_SIZE, &CToolBarPlacement::OnSize, this);
    if (m_caption)
        g_object_unref(m_caption);
}

void CToolBarPlacement::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Once wxAUI has laid the window out; this lives as long as the window.
    m_frame.CallAfter([this] { Fit(); });
}

void CToolBarPlacement::Fit()
{
    wxAuiPaneInfo& pane = m_layout.GetPane(m_paneName);
    if (!pane.IsOk())
        return;
    const bool side = pane.dock_direction == wxAUI_DOCK_LEFT || pane.dock_direction == wxAUI_DOCK_RIGHT;
    bool changed = m_bar.SetVertical(!pane.IsFloating() && side);
    if (changed)
        pane.BestSize(m_bar.GetBestSize());
    changed = (pane.IsFloating() ? FitFloatingWindow(pane) : FitInDock(pane)) || changed;
    if (changed)
        m_layout.Update();
}

// In a dock the bar's position is its distance from the dock's start, in pixels: moved
// back as far as the whole bar needs.
bool CToolBarPlacement::FitInDock(wxAuiPaneInfo& pane) const
{
    const bool side = pane.dock_direction == wxAUI_DOCK_LEFT || pane.dock_direction == wxAUI_DOCK_RIGHT;
    const wxSize client = m_frame.GetClientSize();
    int room = side ? client.y : client.x;
    // A side dock lies between the docks above and below it.
    if (side) {
        const wxAuiPaneInfoArray& panes = m_layout.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            const wxAuiPaneInfo& other = panes[i];
            if (&other == &pane || !other.IsShown() || other.IsFloating())
                continue;
            if (other.dock_direction == wxAUI_DOCK_TOP || other.dock_direction == wxAUI_DOCK_BOTTOM)
                room -= other.rect.height;
        }
    }
    const int length =
        (side ? pane.best_size.y : pane.best_size.x) + m_layout.GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
    const int furthest = std::max(0, room - length);
    if (pane.dock_pos <= furthest)
        return false;
    pane.Position(furthest);
    return true;
}

bool CToolBarPlacement::FitFloatingWindow(wxAuiPaneInfo& pane)
{
    constexpr int kMaxBorder = 16;
    wxWindow* window = pane.frame;
    if (!window)
        return false;
    if (m_captionOf != window->GetHandle()) {
        if (m_caption)
            g_object_unref(m_caption);
        m_captionOf = window->GetHandle();
        // Heard on the way down to the caption, whose own handler takes every press to
        // move the window.
        m_caption = gtk_gesture_multi_press_new(m_captionOf);
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(m_caption), GTK_PHASE_CAPTURE);
        g_signal_connect(m_caption, "pressed", G_CALLBACK(OnCaptionPressed), this);
    }
    const wxSize tools = m_bar.GetBestSize();
    // The floating frame keeps a border of its own around the bar, seen once it has laid
    // the bar out (not while the bar still has the shape of a side dock).
    const wxSize bar = m_bar.GetSize();
    wxSize border = window->GetClientSize() - bar;
    if (border.x < 0 || border.y < 0 || border.x > kMaxBorder || border.y > kMaxBorder)
        border = wxSize();
    // The window's size as wxAUI keeps it, caption included; the toolkit sets it later.
    const wxSize size = window->GetSize() - window->GetClientSize() + border + tools;
    if (window->GetSize() == size)
        return false;
    window->SetMinSize(wxDefaultSize);
    // A window grown to its tools stays wholly on its screen, as it was placed.
    const wxPoint pos = CWorkspace::OnScreen(window->GetPosition(), size, m_frame);
    window->SetSize(wxRect(pos, size));
    pane.FloatingPosition(pos).FloatingSize(size);
    return true;
}

void CToolBarPlacement::OnCaptionPressed(GtkGestureMultiPress*, int presses, double, double y, CToolBarPlacement* self)
{
    // On the caption: above the bar, which takes double-clicks of its own.
    int barY = 0;
    if (presses != 2 ||
        !gtk_widget_translate_coordinates(self->m_bar.GetHandle(), self->m_captionOf, 0, 0, nullptr, &barY) ||
        y >= barY)
        return;
    self->m_frame.CallAfter([self] {
        wxAuiPaneInfo& pane = self->m_layout.GetPane(self->m_paneName);
        if (!pane.IsOk() || !pane.IsFloating())
            return;
        pane.Dock();
        self->m_layout.Update();
        self->Fit();
    });
}
