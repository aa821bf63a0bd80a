#include "CWorkspace.h"

#include "Commands.h"
#include "Settings.h"

#include <gtk/gtk.h>
#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr const char* kGroup = "/Workspace/";
} // namespace

CWorkspace::CWorkspace(wxFrame& frame, wxAuiManager& layout)
    : m_frame(frame)
    , m_layout(layout)
{
    wxEvtHandler::AddFilter(this);
}

CWorkspace::~CWorkspace()
{
    wxEvtHandler::RemoveFilter(this);
}

int CWorkspace::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
        wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window && wxGetTopLevelParent(window) == &m_frame)
            RaiseFloatingPanes();
    }
    return Event_Skip;
}

void CWorkspace::Load(const wxConfigBase& config)
{
    const wxString group = kGroup;
    using vendrake::settings::ReadFlag;
    using vendrake::settings::ReadNumber;
    // The X server's coordinates are 16-bit.
    const auto x = ReadNumber(config, group + "X", -32768, 32767);
    const auto y = ReadNumber(config, group + "Y", -32768, 32767);
    // A placement on a screen that is no longer there falls back to the default place.
    const int display = x && y ? wxDisplay::GetFromPoint(wxPoint(int(*x), int(*y))) : wxNOT_FOUND;
    // No larger than the work area of the screen it goes on: a window of a made-up size
    // would take the toolkit and the web engine minutes to lay out, if they can at all.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize smallest = m_frame.GetMinSize();
    const auto width = ReadNumber(config, group + "Width", smallest.x, area.width);
    const auto height = ReadNumber(config, group + "Height", smallest.y, area.height);
    if (x && y && width && height) {
        // The size saved is the window's own; wx's sizes count the frame it knows of.
        const wxSize size = wxSize(int(*width), int(*height)) + m_frame.GetSize() - OwnSize();
        if (display != wxNOT_FOUND)
            m_frame.SetSize(wxRect(wxPoint(int(*x), int(*y)), size));
        else
            m_frame.SetSize(size);
    }
    if (ReadFlag(config, group + "Maximized", false))
        m_frame.Maximize();

    wxString perspective;
    if (config.Read(group + "LayoutTools", wxString()) == vendrake::commands::ToolBarSignature() &&
        config.Read(group + "Layout", &perspective)) {
        const wxString defaults = m_layout.SavePerspective();
        // A damaged layout must never lose the toolbar or the view: wxAUI hides every
        // pane the layout does not name.
        const bool complete = perspective.Contains(wxString("name=") + kToolBarPane + ";") &&
            perspective.Contains(wxString("name=") + kViewPane + ";");
        if (!complete || !m_layout.LoadPerspective(perspective, false) || !m_layout.GetPane(kViewPane).IsShown()) {
            m_layout.LoadPerspective(defaults, false);
            std::fprintf(stderr, "vendrake: the stored window layout is damaged; using the default layout\n");
        }
        PlaceFloatingPanesOnScreen();
    }
    m_frame.GetStatusBar()->Show(ReadFlag(config, group + "StatusBar", true));
}

void CWorkspace::Save(wxConfigBase& config) const
{
    const wxString group = kGroup;
    config.Write(group + "Maximized", m_frame.IsMaximized());
    if (!m_frame.IsMaximized() && !m_frame.IsIconized()) {
        // The place of the frame's corner, which is where the window manager puts it
        // back, and the size of the window without the frame: wx counts the frame in a
        // window's size only once the window manager has told its size, which the window
        // realized before showing learns after the size saved was set.
        const wxPoint place = m_frame.GetPosition();
        const wxSize size = OwnSize();
        config.Write(group + "X", long(place.x));
        config.Write(group + "Y", long(place.y));
        config.Write(group + "Width", long(size.x));
        config.Write(group + "Height", long(size.y));
    }
    // A layout made for other tools could hide new ones: it is kept with the tools it
    // was made for.
    config.Write(group + "LayoutTools", wxString(vendrake::commands::ToolBarSignature()));
    config.Write(group + "Layout", m_layout.SavePerspective());
    config.Write(group + "StatusBar", m_frame.GetStatusBar()->IsShown());
}

wxSize CWorkspace::OwnSize() const
{
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(m_frame.GetHandle()), &width, &height);
    return {width, height};
}

void CWorkspace::PlaceFloatingPanesOnScreen()
{
    wxAuiPaneInfoArray& panes = m_layout.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes[i];
        if (!pane.IsFloating() || pane.floating_pos == wxDefaultPosition)
            continue;
        const wxSize size = pane.floating_size != wxDefaultSize ? pane.floating_size : pane.best_size;
        // A place stored for a screen that is gone, or made up.
        pane.floating_pos = OnScreen(pane.floating_pos, size, m_frame);
    }
}

wxPoint CWorkspace::OnScreen(wxPoint pos, wxSize size, const wxWindow& near)
{
    int display = wxDisplay::GetFromPoint(pos);
    if (display == wxNOT_FOUND)
        display = wxDisplay::GetFromWindow(&near);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    pos.x = std::max(area.x, std::min(pos.x, area.GetRight() + 1 - size.x));
    pos.y = std::max(area.y, std::min(pos.y, area.GetBottom() + 1 - size.y));
    return pos;
}

// Restacked only: the toolkit's Raise() would also give the pane the keyboard focus.
void CWorkspace::RaiseFloatingPanes()
{
    wxAuiPaneInfoArray& panes = m_layout.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxWindow* frame = panes[i].frame;
        if (panes[i].IsFloating() && frame && frame->IsShown() && gtk_widget_get_window(frame->GetHandle()))
            gdk_window_raise(gtk_widget_get_window(frame->GetHandle()));
    }
}

namespace vendrake {

void RealizeAtOwnSize(wxTopLevelWindow& window)
{
    if (gtk_widget_get_realized(window.GetHandle()))
        return;
    // The children get their sizes first, as a first showing would give them.
    window.SendSizeEvent();
    gtk_widget_realize(window.GetHandle());
}

} // namespace vendrake
