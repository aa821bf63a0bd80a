#include "CMainFrame.h"

#include "BrowseEvents.h"
#include "CAboutDlg.h"
#include "CVendrakeDoc.h"
#include "CVendrakeView.h"
#include "Ids.h"
#include "Images.h"

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>

namespace {

// Bumped whenever the toolbar's tools change, so a layout stored by an older build,
// which could hide new tools, is dropped.
constexpr long kLayoutVersion = 1;
constexpr const char* kToolBarPane = "Standard";

enum StatusPane { PaneMessage, PaneCaps, PaneNum, PaneScroll, PaneCount };

struct Command {
    int id;
    const char* prompt;
    const char* tooltip;
};

// Status-bar prompt and tooltip of every command.
constexpr Command kCommands[] = {
    {ID_GO_BACK, "Go to the previous page", "Previous Page"},
    {ID_GO_FORWARD, "Go to the next page", "Next Page"},
    {ID_GO_REFRESH, "Refresh the contents of the current page", "Refresh"},
    {ID_GO_STOP, "Stop the current page from loading", "Stop"},
    {ID_APP_ABOUT, "Display program information, version number and copyright", "About"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents", "Exit"},
    {ID_EDIT_UNDO, "Undo the last action", "Undo"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard", "Cut"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard", "Copy"},
    {ID_EDIT_PASTE, "Insert Clipboard contents", "Paste"},
    {ID_EDIT_CLEAR, "Erase the selection", "Erase"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar", "Toggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar", "Toggle Status Bar"},
    {ID_FILE_NEW, "Create a new document", "New"},
    {ID_FILE_OPEN, "Open an existing document", "Open"},
    {ID_FILE_SAVE, "Save the active document", "Save"},
    {ID_NEXT_PANE, "Switch to the next window pane", "Next Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane", "Previous Pane"},
};

const Command& CommandText(int id)
{
    for (const Command& c : kCommands)
        if (c.id == id)
            return c;
    static const Command none{0, "", ""};
    return none;
}

wxString Prompt(int id) { return CommandText(id).prompt; }

} // namespace

CMainFrame::CMainFrame(CVendrakeDoc& document)
    : wxFrame(nullptr, wxID_ANY, "Vendrake", wxDefaultPosition, wxSize(1180, 760))
    , m_document(document)
{
    SetIcons(vendrake::images::AppIcons());
    m_mgr.SetManagedWindow(this);

    CreateMenuBar();
    CreateStatusBarPanes();
    CreateToolBar();
    SetAccelerators();

    m_pView = new CVendrakeView(this);
    m_mgr.AddPane(m_pView, wxAuiPaneInfo().Name("View").CenterPane().PaneBorder(false));
    m_mgr.Update();

    BindCommands();
    UpdateTitle();
}

CMainFrame::~CMainFrame()
{
    if (m_keymapHandler)
        g_signal_handler_disconnect(gdk_keymap_get_for_display(gdk_display_get_default()), m_keymapHandler);
    m_mgr.UnInit();
}

void CMainFrame::CreateMenuBar()
{
    auto* file = new wxMenu;
    file->Append(ID_APP_EXIT, "E&xit", Prompt(ID_APP_EXIT));

    auto* edit = new wxMenu;
    edit->Append(ID_EDIT_UNDO, "&Undo\tCtrl+Z", Prompt(ID_EDIT_UNDO));
    edit->AppendSeparator();
    edit->Append(ID_EDIT_CUT, "Cu&t\tCtrl+X", Prompt(ID_EDIT_CUT));
    edit->Append(ID_EDIT_COPY, "&Copy\tCtrl+C", Prompt(ID_EDIT_COPY));
    edit->Append(ID_EDIT_PASTE, "&Paste\tCtrl+V", Prompt(ID_EDIT_PASTE));

    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_TOOLBAR, "&Toolbar", Prompt(ID_VIEW_TOOLBAR));
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar", Prompt(ID_VIEW_STATUS_BAR));
    view->AppendSeparator();
    const int navigation[] = {ID_GO_BACK, ID_GO_FORWARD, ID_GO_REFRESH, ID_GO_STOP};
    const char* labels[] = {"Go Back", "Go Forward", "Refresh", "Stop"};
    for (size_t i = 0; i < std::size(navigation); ++i) {
        auto* item = new wxMenuItem(view, navigation[i], labels[i], Prompt(navigation[i]));
        item->SetBitmap(vendrake::images::ToolImage(vendrake::images::Tool(i), false));
        view->Append(item);
    }

    auto* help = new wxMenu;
    auto* about = new wxMenuItem(help, ID_APP_ABOUT, "&About Vendrake...", Prompt(ID_APP_ABOUT));
    about->SetBitmap(vendrake::images::ToolImage(vendrake::images::Tool::About, false));
    help->Append(about);

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    m_wndToolBar->SetName(kToolBarPane);
    using vendrake::images::Tool;
    const std::pair<int, Tool> tools[] = {
        {ID_GO_BACK, Tool::Back}, {ID_GO_FORWARD, Tool::Forward}, {ID_GO_REFRESH, Tool::Refresh},
        {ID_GO_STOP, Tool::Stop}, {0, Tool::About}, {ID_APP_ABOUT, Tool::About},
    };
    for (const auto& [id, tool] : tools) {
        if (id == 0) {
            m_wndToolBar->AddSeparator();
            continue;
        }
        const Command& text = CommandText(id);
        wxAuiToolBarItem* item = m_wndToolBar->AddTool(id, text.tooltip, vendrake::images::ToolImage(tool, false),
                                                       wxBitmapBundle(), wxITEM_NORMAL, text.tooltip, text.prompt,
                                                       nullptr);
        item->SetHoverBitmap(vendrake::images::ToolImage(tool, true));
    }
    m_wndToolBar->Realize();
    // wxAUI shows tooltips but not the long help: the status-bar prompt is ours.
    m_wndToolBar->Bind(wxEVT_MOTION, &CMainFrame::OnToolBarMotion, this);
    m_wndToolBar->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        m_hoverTool = -1;
        SetStatusText(kIdleMessage, PaneMessage);
    });
    m_mgr.AddPane(m_wndToolBar, wxAuiPaneInfo()
                                    .Name(kToolBarPane)
                                    .Caption("Standard")
                                    .ToolbarPane()
                                    .Top()
                                    .Row(0)
                                    .LeftDockable()
                                    .RightDockable()
                                    .TopDockable()
                                    .BottomDockable()
                                    .Floatable());
}

void CMainFrame::CreateStatusBarPanes()
{
    wxStatusBar* bar = CreateStatusBar(PaneCount, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
    const int lockWidth = bar->GetTextExtent("SCRL").x + 16;
    const int widths[PaneCount] = {-1, lockWidth, lockWidth, lockWidth};
    bar->SetStatusWidths(PaneCount, widths);
    SetStatusBarPane(PaneMessage);
    SetStatusText(kIdleMessage, PaneMessage);
    UpdateLockIndicators();
    // The lock panes follow the keyboard's lock state as it changes.
    m_keymapHandler = g_signal_connect_swapped(
        gdk_keymap_get_for_display(gdk_display_get_default()), "state-changed",
        G_CALLBACK(+[](CMainFrame* frame) { frame->UpdateLockIndicators(); }), this);
}

void CMainFrame::UpdateLockIndicators()
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    bar->SetStatusText(gdk_keymap_get_caps_lock_state(keymap) ? "CAP" : "", PaneCaps);
    bar->SetStatusText(gdk_keymap_get_num_lock_state(keymap) ? "NUM" : "", PaneNum);
    bar->SetStatusText(gdk_keymap_get_scroll_lock_state(keymap) ? "SCRL" : "", PaneScroll);
}

void CMainFrame::SetAccelerators()
{
    // File New, Open and Save have no menu item: these keys are their only way in.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'N', ID_FILE_NEW},      {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
        {wxACCEL_CTRL, 'S', ID_FILE_SAVE},     {wxACCEL_ALT, WXK_BACK, ID_EDIT_UNDO},
        {wxACCEL_SHIFT, WXK_DELETE, ID_EDIT_CUT}, {wxACCEL_CTRL, WXK_INSERT, ID_EDIT_COPY},
        {wxACCEL_SHIFT, WXK_INSERT, ID_EDIT_PASTE}, {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
        {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
    };
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(entries)), entries));
}

void CMainFrame::BindCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoBack(); }, ID_GO_BACK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoForward(); }, ID_GO_FORWARD);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoRefresh(); }, ID_GO_REFRESH);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoStop(); }, ID_GO_STOP);
    Bind(wxEVT_UPDATE_UI, &CVendrakeView::OnUpdateGoBack, m_pView, ID_GO_BACK);
    Bind(wxEVT_UPDATE_UI, &CVendrakeView::OnUpdateGoForward, m_pView, ID_GO_FORWARD);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileNew(); }, ID_FILE_NEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, ID_FILE_OPEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileSave(); }, ID_FILE_SAVE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, ID_APP_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_APP_EXIT);

    // Commands without a handler are shown disabled.
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        wxAuiPaneInfo& pane = m_mgr.GetPane(kToolBarPane);
        pane.Show(!pane.IsShown());
        m_mgr.Update();
    }, ID_VIEW_TOOLBAR);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_mgr.GetPane(kToolBarPane).IsShown()); },
         ID_VIEW_TOOLBAR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        GetStatusBar()->Show(!GetStatusBar()->IsShown());
        SendSizeEvent();
    }, ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetStatusBar()->IsShown()); },
         ID_VIEW_STATUS_BAR);

    Bind(wxEVT_TEXT_MAXLEN, [this](wxCommandEvent&) {
        SetStatusText(wxString::Format(kKeywordsTooLong, CVendrakeView::kMaxKeywordLength), PaneMessage);
    }, IDC_KEYWORDS);

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // A hovered link's address, as browsers show it; leaving the link gives the pane back.
    Bind(EVT_VENDRAKE_STATUS, [this](wxCommandEvent& event) {
        SetStatusText(event.GetString().empty() ? wxString(kIdleMessage) : event.GetString(), PaneMessage);
    });
}

void CMainFrame::OnToolBarMotion(wxMouseEvent& event)
{
    event.Skip();
    wxAuiToolBarItem* item = m_wndToolBar->FindToolByPosition(event.GetX(), event.GetY());
    const int id = item && item->GetKind() != wxITEM_SEPARATOR ? item->GetId() : -1;
    if (id == m_hoverTool)
        return;
    m_hoverTool = id;
    SetStatusText(id == -1 ? wxString(kIdleMessage) : item->GetLongHelp(), PaneMessage);
}

void CMainFrame::UpdateTitle()
{
    SetTitle(m_document.GetTitle() + " - Vendrake");
}

void CMainFrame::OnFileNew()
{
    m_document.OnNewDocument();
    UpdateTitle();
    m_pView->OnInitialUpdate();
}

bool CMainFrame::OpenDocument(const wxString& path)
{
    wxString error;
    if (!m_document.OnOpenDocument(path, error)) {
        wxMessageBox(error, "Vendrake", wxOK | wxICON_WARNING, this);
        return false;
    }
    UpdateTitle();
    m_pView->OnInitialUpdate();
    return true;
}

void CMainFrame::OnFileOpen()
{
    wxFileDialog dialog(this, "Open", wxEmptyString, wxEmptyString, "All Files (*.*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenDocument(dialog.GetPath());
}

void CMainFrame::OnFileSave()
{
    // The document has no content, so Save writes nothing, least of all over a file
    // that File Open opened.
    SetStatusText("Nothing to save.", PaneMessage);
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.ShowModal();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        SaveWorkspace(*config);
    event.Skip();
}

void CMainFrame::LoadWorkspace(wxConfigBase& config)
{
    const wxString group = "/Workspace/";
    long x = 0, y = 0, width = 0, height = 0;
    if (config.Read(group + "X", &x) && config.Read(group + "Y", &y) && config.Read(group + "Width", &width) &&
        config.Read(group + "Height", &height) && width >= 200 && height >= 150) {
        const wxRect rect{int(x), int(y), int(width), int(height)};
        // A placement on a screen that is no longer there falls back to the default.
        if (wxDisplay::GetFromPoint(rect.GetTopLeft()) != wxNOT_FOUND)
            SetSize(rect);
        else
            SetSize(rect.GetSize());
    }
    if (config.ReadBool(group + "Maximized", false))
        Maximize();

    wxString perspective;
    if (config.Read(group + "LayoutVersion", 0L) == kLayoutVersion && config.Read(group + "Layout", &perspective)) {
        const wxString defaults = m_mgr.SavePerspective();
        // A damaged layout must never lose the toolbar or the view: wxAUI hides every
        // pane the layout does not name.
        const bool complete = perspective.Contains(wxString("name=") + kToolBarPane + ";") &&
                              perspective.Contains("name=View;");
        if (!complete || !m_mgr.LoadPerspective(perspective, false) || !m_mgr.GetPane("View").IsShown()) {
            m_mgr.LoadPerspective(defaults, false);
            std::fprintf(stderr, "vendrake: the stored window layout is damaged; using the default layout\n");
        }
        PlaceFloatingPanesOnScreen();
    }
    GetStatusBar()->Show(config.ReadBool(group + "StatusBar", true));
    m_mgr.Update();
    SendSizeEvent();
}

void CMainFrame::PlaceFloatingPanesOnScreen()
{
    wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes[i];
        if (!pane.IsFloating() || pane.floating_pos == wxDefaultPosition)
            continue;
        const wxSize size = pane.floating_size != wxDefaultSize ? pane.floating_size : pane.best_size;
        // A place stored for a screen that is gone, or made up, is moved into the work
        // area of the screen it is on, or else of the window's own screen.
        int display = wxDisplay::GetFromPoint(pane.floating_pos);
        if (display == wxNOT_FOUND)
            display = wxDisplay::GetFromWindow(this);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        wxPoint& pos = pane.floating_pos;
        pos.x = std::max(area.x, std::min(pos.x, area.GetRight() + 1 - size.x));
        pos.y = std::max(area.y, std::min(pos.y, area.GetBottom() + 1 - size.y));
    }
}

void CMainFrame::SaveWorkspace(wxConfigBase& config) const
{
    const wxString group = "/Workspace/";
    config.Write(group + "Maximized", IsMaximized());
    if (!IsMaximized() && !IsIconized()) {
        const wxRect rect = GetRect();
        config.Write(group + "X", long(rect.x));
        config.Write(group + "Y", long(rect.y));
        config.Write(group + "Width", long(rect.width));
        config.Write(group + "Height", long(rect.height));
    }
    config.Write(group + "LayoutVersion", kLayoutVersion);
    config.Write(group + "Layout", const_cast<wxAuiManager&>(m_mgr).SavePerspective());
    config.Write(group + "StatusBar", GetStatusBar()->IsShown());
    config.Flush();
}
