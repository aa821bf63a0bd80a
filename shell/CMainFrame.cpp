#include "CMainFrame.h"

#include "AddressSets.h"
#include "BrowseEvents.h"
#include "CAboutDlg.h"
#include "CBrowserBasePg.h"
#include "CommandLine.h"
#include "DefaultBrowser.h"
#include "CVendrakeDoc.h"
#include "CBrowserSheet.h"
#include "CEditCommands.h"
#include "CFindBar.h"
#include "CKeyRouter.h"
#include "CStandardBar.h"
#include "CStatusBar.h"
#include "CTabCommands.h"
#include "CVendrakeView.h"
#include "Commands.h"
#include "Ids.h"
#include "Images.h"
#include "MessageIcons.h"
#include "Settings.h"
#include "TextUtil.h"
#include "Zoom.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/weakref.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kToolBarPane = "Standard";
// The addresses a search requests: "current" or "classic".
constexpr const char* kAddressesKey = "/Search/Addresses";

// The View menu's choice of the addresses a search requests.
constexpr std::pair<int, vendrake::AddressSet> kAddressSetCommands[] = {
    {ID_VIEW_ADDRESSES_CURRENT, vendrake::AddressSet::Current},
    {ID_VIEW_ADDRESSES_CLASSIC, vendrake::AddressSet::Classic},
};

// The toolkit's kind of menu item for each commands::ItemKind.
constexpr wxItemKind kItemKinds[] = {wxITEM_NORMAL, wxITEM_CHECK, wxITEM_RADIO};

// The smallest the window can be made: the menus, the search band's controls and a strip
// of page stay on it. (Smaller, the toolkit would be asked for sizes below its window
// manager's frame.)
const wxSize kMinimumSize(400, 300);

enum StatusPane { PaneMessage, PaneCaps, PaneNum, PaneScroll, PaneCount };

namespace commands = vendrake::commands;

// Shows the first of a command's keys beside its menu item. The keys themselves are
// the key router's: the toolkit's own accelerators would hand them to the focused
// widget first.
void ShowKeyInMenu(wxMenuItem* item, const char* keys)
{
    if (!keys)
        return;
    const std::string first = std::string(keys).substr(0, std::string(keys).find(' '));
    guint keyval = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(first.c_str(), &keyval, &mods);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
    if (keyval && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval, mods);
}

// GTK 3 shows a menu item's picture only when told to for that item (its setting for all
// menus is no longer read).
void ShowPictureInMenu(wxMenuItem* item)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GTK_IS_IMAGE_MENU_ITEM(item->GetMenuItem()))
        gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item->GetMenuItem()), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// At scale 2 and more wx draws a menu item's picture itself, dimmed only when the whole
// window is disabled, not the item (its picture provider looks at the window the menu bar
// belongs to). A disabled item shows the picture's own disabled look instead, at every
// scale.
gboolean DrawDisabledPicture(GtkWidget* image, cairo_t* cr, const wxBitmapBundle* disabled)
{
    if (gtk_widget_is_sensitive(image))
        return FALSE;
    const int scale = gtk_widget_get_scale_factor(image);
    const wxBitmap bitmap = disabled->GetBitmap(disabled->GetDefaultSize() * scale);
    cairo_save(cr);
    cairo_translate(cr, (gtk_widget_get_allocated_width(image) - bitmap.GetWidth() / scale) / 2,
                    (gtk_widget_get_allocated_height(image) - bitmap.GetHeight() / scale) / 2);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    gdk_cairo_set_source_pixbuf(cr, bitmap.GetPixbuf(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

// The item's picture widget exists once the menu bar is the window's.
void DimPictureWhenDisabled(wxMenuItem* item, const wxBitmapBundle& disabled)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = GTK_IS_IMAGE_MENU_ITEM(item->GetMenuItem())
        ? gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(item->GetMenuItem()))
        : nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!image)
        return;
    g_signal_connect_data(
        image, "draw", G_CALLBACK(DrawDisabledPicture), new wxBitmapBundle(disabled),
        +[](gpointer bundle, GClosure*) { delete static_cast<wxBitmapBundle*>(bundle); }, GConnectFlags(0));
}

} // namespace

CMainFrame::CMainFrame(CVendrakeDoc& document)
    : wxFrame(nullptr, wxID_ANY, "Vendrake", wxDefaultPosition, wxSize(1180, 760))
    , m_document(document)
{
    SetIcons(vendrake::images::AppIcons());
    SetMinSize(FromDIP(kMinimumSize));
    vendrake::ShowMessageIcons();
    m_mgr.SetManagedWindow(this);

    CreateMenuBar();
    CreateStatusBarPanes();
    CreateToolBar();

    m_pView = new CVendrakeView(this);
    m_mgr.AddPane(m_pView, wxAuiPaneInfo().Name("View").CenterPane().PaneBorder(false));
    m_mgr.Update();

    BindCommands();
    // A notice gives the pane back to "Ready" unless something else was said since.
    m_noticeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (GetStatusBar())
            SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage);
    });
    m_keys = std::make_unique<CKeyRouter>(*this);
    // Enter in the closed site list searches, as it does in the keyword box. The toolkit
    // would open the list instead.
    m_keys->BindInside(m_pView->GetSiteList(), "Return KP_Enter", IDC_SEARCH);
    m_edit = std::make_unique<CEditCommands>(*this, *m_pView->GetKeywordBox());
    m_tabs = std::make_unique<CTabCommands>(*this, *m_pView->GetSheet());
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
    auto* bar = new wxMenuBar;
    for (const commands::Menu& menuRow : commands::MenuBar()) {
        auto* menu = new wxMenu;
        bar->Append(menu, wxGetTranslation(menuRow.title));
        for (int id : menuRow.items) {
            if (!id) {
                menu->AppendSeparator();
                continue;
            }
            const commands::Command& command = *commands::Find(id);
            auto* item = new wxMenuItem(menu, id, wxGetTranslation(command.menuText), wxGetTranslation(command.prompt),
                                        kItemKinds[size_t(command.kind)]);
            // GTK's check items have no picture.
            if (command.picture && command.kind == commands::ItemKind::Normal)
                item->SetBitmap(vendrake::images::ToolImage(*command.picture));
            menu->Append(item);
            ShowPictureInMenu(item);
            ShowKeyInMenu(item, command.keys);
        }
    }
    SetMenuBar(bar);
    for (const commands::Command& command : commands::All())
        if (command.picture && command.kind == commands::ItemKind::Normal && bar->FindItem(command.id))
            DimPictureWhenDisabled(bar->FindItem(command.id),
                                   vendrake::images::ToolImage(*command.picture, vendrake::images::Look::Disabled));
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new CStandardBar(this);
    m_wndToolBar->SetName(kToolBarPane);
    // The prompt goes to this window's status bar also while the toolbar floats in a
    // window of its own. The tool is -1 when the pointer leaves it.
    m_wndToolBar->Bind(wxEVT_TOOL_ENTER, [this](wxCommandEvent& event) {
        const wxToolBarToolBase* tool = m_wndToolBar->FindById(event.GetSelection());
        m_noticeTimer.Stop();
        SetStatusText(tool ? tool->GetLongHelp() : wxGetTranslation(kIdleMessage), PaneMessage);
    });
    // Docked at a side, the bar stands upright; wxAUI says where a pane went only by
    // giving it a new size.
    m_wndToolBar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter(&CMainFrame::FitToolBarToDock);
    });
    m_mgr.AddPane(m_wndToolBar,
                  wxAuiPaneInfo()
                      .Name(kToolBarPane)
                      .Caption(wxGetTranslation(CStandardBar::kCaption))
                      .ToolbarPane()
                      .Top()
                      .Row(0)
                      .LeftDockable()
                      .RightDockable()
                      .TopDockable()
                      .BottomDockable()
                      .Floatable());
}

void CMainFrame::FitToolBarToDock()
{
    wxAuiPaneInfo& pane = m_mgr.GetPane(kToolBarPane);
    const bool side = pane.dock_direction == wxAUI_DOCK_LEFT || pane.dock_direction == wxAUI_DOCK_RIGHT;
    if (!m_wndToolBar->SetVertical(!pane.IsFloating() && side))
        return;
    pane.BestSize(m_wndToolBar->GetBestSize());
    m_mgr.Update();
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new CStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void CMainFrame::CreateStatusBarPanes()
{
    wxStatusBar* bar = CreateStatusBar(PaneCount, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
    const int lockWidth = bar->GetTextExtent("SCRL").x + 16;
    const int widths[PaneCount] = {-1, lockWidth, lockWidth, lockWidth};
    bar->SetStatusWidths(PaneCount, widths);
    SetStatusBarPane(PaneMessage);
    SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage);
    UpdateLockIndicators();
    // The lock panes follow the keyboard's lock state as it changes.
    m_keymapHandler =
        g_signal_connect_swapped(gdk_keymap_get_for_display(gdk_display_get_default()), "state-changed",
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

void CMainFrame::BindCommands()
{
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoBack(); }, ID_GO_BACK);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoForward(); }, ID_GO_FORWARD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoRefresh(); }, ID_GO_REFRESH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnGoStop(); }, ID_GO_STOP);
    Bind(wxEVT_UPDATE_UI, &CVendrakeView::OnUpdateGoBack, m_pView, ID_GO_BACK);
    Bind(wxEVT_UPDATE_UI, &CVendrakeView::OnUpdateGoForward, m_pView, ID_GO_FORWARD);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileNew(); }, ID_FILE_NEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, ID_FILE_OPEN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileSave(); }, ID_FILE_SAVE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, ID_APP_ABOUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_APP_EXIT);

    // Commands without a handler are shown disabled.
    for (int id : {ID_NEXT_PANE, ID_PREV_PANE})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnSearch(); }, IDC_SEARCH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->GetSheet()->AdvanceSelection(true); }, ID_NEXT_TAB);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->GetSheet()->AdvanceSelection(false); }, ID_PREV_TAB);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // Alt+1 is the first tab.
            if (size_t(event.GetInt()) < m_pView->GetSheet()->GetPageCount())
                m_pView->GetSheet()->SetSelection(size_t(event.GetInt()));
        },
        ID_GO_TAB);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            m_pView->GetKeywordBox()->SetFocus();
            m_pView->GetKeywordBox()->SelectAll();
        },
        ID_FOCUS_KEYWORDS);

    CBrowserSheet* sheet = m_pView->GetSheet();
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->OpenFindBar(); }, ID_EDIT_FIND);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->GetFindBar()->FindNext(); }, ID_FIND_NEXT);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->GetFindBar()->FindPrevious(); }, ID_FIND_PREVIOUS);
    for (int id : {ID_FIND_NEXT, ID_FIND_PREVIOUS})
        Bind(
            wxEVT_UPDATE_UI,
            [sheet](wxUpdateUIEvent& event) { event.Enable(sheet->GetFindBar() && sheet->GetFindBar()->IsShown()); },
            id);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->Zoom(+1); }, ID_VIEW_ZOOM_IN);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->Zoom(-1); }, ID_VIEW_ZOOM_OUT);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->Zoom(0); }, ID_VIEW_ZOOM_RESET);
    Bind(
        wxEVT_MENU, [sheet](wxCommandEvent&) { sheet->PrintActivePage(); }, ID_FILE_PRINT);
    for (const auto& [id, set] : kAddressSetCommands) {
        Bind(
            wxEVT_MENU, [sheet, set = set](wxCommandEvent&) { sheet->SetAddressSet(set); }, id);
        Bind(
            wxEVT_UPDATE_UI, [sheet, set = set](wxUpdateUIEvent& event) { event.Check(sheet->GetAddressSet() == set); },
            id);
    }

    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            wxAuiPaneInfo& pane = m_mgr.GetPane(kToolBarPane);
            pane.Show(!pane.IsShown());
            m_mgr.Update();
        },
        ID_VIEW_TOOLBAR);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_mgr.GetPane(kToolBarPane).IsShown()); },
        ID_VIEW_TOOLBAR);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            GetStatusBar()->Show(!GetStatusBar()->IsShown());
            SendSizeEvent();
        },
        ID_VIEW_STATUS_BAR);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetStatusBar()->IsShown()); },
        ID_VIEW_STATUS_BAR);

    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const std::string address = FrontPageAddress();
            if (address.empty())
                return;
            // The browser may fail after it has been started, when this window may be gone.
            vendrake::OpenInDefaultBrowser(address, [frame = wxWeakRef<CMainFrame>(this)](const std::string& why) {
                if (frame)
                    frame->ShowNotice(wxString::Format(_("Cannot open the browser: %s"), wxString::FromUTF8(why)));
            });
        },
        ID_VIEW_OPEN_IN_BROWSER);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const std::string address = FrontPageAddress();
            wxClipboardLocker clipboard;
            if (address.empty() || !clipboard)
                return;
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(address)));
            ShowNotice(wxGetTranslation(kAddressCopied));
        },
        ID_EDIT_COPY_ADDRESS);
    // Only a page of the web has an address worth taking elsewhere; the start page's is
    // the program's own.
    for (int id : {ID_VIEW_OPEN_IN_BROWSER, ID_EDIT_COPY_ADDRESS})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!FrontPageAddress().empty()); }, id);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClearSearchHistory(); }, ID_EDIT_CLEAR_HISTORY);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_searches.HasHistory()); },
        ID_EDIT_CLEAR_HISTORY);
    Bind(EVT_VENDRAKE_SEARCHED, [this](wxCommandEvent& event) {
        m_searches.Searched(size_t(event.GetInt()), event.GetString().utf8_string());
        m_pView->OfferKeywords(m_searches.Completions());
    });
    Bind(EVT_VENDRAKE_FORGET_KEYWORDS, [this](wxCommandEvent& event) {
        m_searches.Forget(event.GetString().utf8_string());
        // Gone from the settings file at once, as a cleared history is.
        if (wxConfigBase* config = wxConfigBase::Get(false))
            SaveWorkspace(*config);
    });

    Bind(
        wxEVT_TEXT_MAXLEN,
        [this](wxCommandEvent&) {
            ShowNotice(wxString::Format(wxGetTranslation(kKeywordsTooLong), CVendrakeView::kMaxKeywordLength));
        },
        IDC_KEYWORDS);

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // A floating toolbar restored with the layout is shown before this window, which
    // covers it when it comes to the front (as giving the keyword box the focus brings
    // it): the toolbar is put back in front of it each time.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            RaiseFloatingPanes();
    });
    // A hovered link's address, as browsers show it; leaving the link gives the pane back.
    Bind(EVT_VENDRAKE_STATUS, [this](wxCommandEvent& event) {
        if (event.GetInt() == 1) {
            ShowNotice(event.GetString());
            return;
        }
        if (event.GetString().empty()) {
            // Only what the link put there: the engine says the pointer left the page
            // late, when it may already be on a tool whose prompt is showing.
            if (!m_shownLink.empty() && GetStatusBar()->GetStatusText(PaneMessage) == m_shownLink)
                SetStatusText(wxGetTranslation(kIdleMessage), PaneMessage);
            m_shownLink.clear();
            return;
        }
        m_noticeTimer.Stop();
        m_shownLink = event.GetString();
        SetStatusText(m_shownLink, PaneMessage);
    });
}

void CMainFrame::ShowNotice(const wxString& text)
{
    SetStatusText(text, PaneMessage);
    m_noticeTimer.StartOnce(kNoticeTime);
}

void CMainFrame::UpdateTitle()
{
    // TRANSLATORS: the window's caption: the document's title (a file's name, or "Searching
    // eBay Made Easier!") and the program's name.
    SetTitle(wxString::Format(_("%s - Vendrake"), m_document.GetTitle()));
}

void CMainFrame::OnFileNew()
{
    m_document.OnNewDocument();
    UpdateTitle();
    m_pView->OnInitialUpdate();
}

bool CMainFrame::OpenDocument(const wxString& path, wxString* error)
{
    wxString reason;
    if (!m_document.OnOpenDocument(path, reason)) {
        if (error)
            *error = reason;
        else
            wxMessageBox(reason, "Vendrake", wxOK | wxICON_WARNING, this);
        return false;
    }
    UpdateTitle();
    m_pView->OnInitialUpdate();
    return true;
}

void CMainFrame::OnFileOpen()
{
    wxFileDialog dialog(this, _("Open"), wxEmptyString, wxEmptyString, _("All Files (*.*)|*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenDocument(dialog.GetPath());
}

void CMainFrame::OnFileSave()
{
    // The document has no content, so Save writes nothing, least of all over a file
    // that File Open opened.
    ShowNotice(_("Nothing to save."));
}

bool CMainFrame::Show(bool show)
{
    if (show && !IsShown())
        vendrake::RealizeAtOwnSize(*this);
    return wxFrame::Show(show);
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

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.ShowModal();
}

void CMainFrame::OnClearSearchHistory()
{
    wxMessageDialog question(this, wxGetTranslation(kClearHistoryQuestion), "Vendrake",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    // Alt+L: Alt+C is Cancel's.
    question.SetYesNoLabels(_("C&lear"), wxID_CANCEL);
    if (question.ShowModal() != wxID_YES)
        return;
    m_searches.ClearHistory();
    m_pView->OfferKeywords({});
    // Gone from the settings file at once, not only when the window closes.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        SaveWorkspace(*config);
}

std::string CMainFrame::FrontPageAddress() const
{
    const CBrowserBasePg* page = m_pView->GetSheet()->GetActivePage();
    const char* uri = page ? webkit_web_view_get_uri(page->m_browser.GetWebView()) : nullptr;
    return uri && CExplorer1::IsWebAddress(uri) ? uri : "";
}

void CMainFrame::ShowStartSite()
{
    m_pView->SelectSite(m_searches.StartSite());
}

void CMainFrame::FollowCommandLine(const vendrake::CommandLine& line)
{
    // Before the search, which then requests the addresses asked for.
    if (line.addresses)
        m_pView->GetSheet()->SetAddressSet(*line.addresses, !line.keywords);
    if (line.site)
        m_pView->SelectSite(*line.site);
    if (line.compareSites)
        m_tabs->Compare(*line.compareSites, !line.keywords);
    if (line.keywords) {
        m_pView->SearchFor(*line.keywords);
    } else if (line.site || line.compareSites || line.newSearch) {
        wxCommandEvent ready(wxEVT_MENU, ID_FOCUS_KEYWORDS);
        ProcessWindowEvent(ready);
    }
}

void CMainFrame::Present(const std::string& startupId)
{
    GtkWindow* window = GTK_WINDOW(GetHandle());
    guint32 time = GDK_CURRENT_TIME;
    if (!startupId.empty()) {
        // The id ends in "_TIME" and the time of the click that started the other copy;
        // a window manager lets a window come to the front for that click.
        const size_t at = startupId.rfind("_TIME");
        if (at != std::string::npos)
            time = guint32(std::strtoul(startupId.c_str() + at + 5, nullptr, 10));
        gtk_window_set_startup_id(window, startupId.c_str());
    }
    if (IsIconized())
        Iconize(false);
    gtk_window_present_with_time(window, time);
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
    const wxSize smallest = GetMinSize();
    const auto width = ReadNumber(config, group + "Width", smallest.x, area.width);
    const auto height = ReadNumber(config, group + "Height", smallest.y, area.height);
    if (x && y && width && height) {
        // The size saved is the window's own; wx's sizes count the frame it knows of.
        const wxSize size = wxSize(int(*width), int(*height)) + GetSize() - OwnSize();
        if (display != wxNOT_FOUND)
            SetSize(wxRect(wxPoint(int(*x), int(*y)), size));
        else
            SetSize(size);
    }
    if (ReadFlag(config, group + "Maximized", false))
        Maximize();

    wxString perspective;
    if (config.Read(group + "LayoutTools", wxString()) == commands::ToolBarSignature() &&
        config.Read(group + "Layout", &perspective)) {
        const wxString defaults = m_mgr.SavePerspective();
        // A damaged layout must never lose the toolbar or the view: wxAUI hides every
        // pane the layout does not name.
        const bool complete =
            perspective.Contains(wxString("name=") + kToolBarPane + ";") && perspective.Contains("name=View;");
        if (!complete || !m_mgr.LoadPerspective(perspective, false) || !m_mgr.GetPane("View").IsShown()) {
            m_mgr.LoadPerspective(defaults, false);
            std::fprintf(stderr, "vendrake: the stored window layout is damaged; using the default layout\n");
        }
        PlaceFloatingPanesOnScreen();
    }
    GetStatusBar()->Show(ReadFlag(config, group + "StatusBar", true));
    m_pView->GetSheet()->SetZoom(int(ReadNumber(config, group + "Zoom", std::begin(vendrake::zoom::kLevels)[0],
                                                std::end(vendrake::zoom::kLevels)[-1])
                                         .value_or(vendrake::zoom::kDefault)));
    const wxString addresses = config.Read(kAddressesKey, wxString());
    if (const auto set = vendrake::ParseAddressSet(addresses.utf8_string()))
        m_pView->GetSheet()->SetAddressSet(*set);
    else if (!addresses.empty())
        std::fprintf(stderr, "vendrake: the stored address set \"%s\" is not known; using \"%s\"\n",
                     vendrake::Abbreviate(addresses.utf8_string(), 80).c_str(),
                     std::string(vendrake::AddressSetName(vendrake::kDefaultAddressSet)).c_str());
    m_tabs->Load(config);
    m_searches.Load(config);
    m_pView->OfferKeywords(m_searches.Completions());
    m_mgr.Update();
    SendSizeEvent();
}

wxSize CMainFrame::OwnSize() const
{
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(GetHandle()), &width, &height);
    return {width, height};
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

// Restacked only: the toolkit's Raise() would also give the pane the keyboard focus.
void CMainFrame::RaiseFloatingPanes()
{
    wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxWindow* frame = panes[i].frame;
        if (panes[i].IsFloating() && frame && frame->IsShown() && gtk_widget_get_window(frame->GetHandle()))
            gdk_window_raise(gtk_widget_get_window(frame->GetHandle()));
    }
}

void CMainFrame::SaveWorkspace(wxConfigBase& config) const
{
    const wxString group = "/Workspace/";
    config.Write(group + "Maximized", IsMaximized());
    if (!IsMaximized() && !IsIconized()) {
        // The place of the frame's corner, which is where the window manager puts it
        // back, and the size of the window without the frame: wx counts the frame in a
        // window's size only once the window manager has told its size, which the window
        // realized before showing learns after the size saved was set.
        const wxPoint place = GetPosition();
        const wxSize size = OwnSize();
        config.Write(group + "X", long(place.x));
        config.Write(group + "Y", long(place.y));
        config.Write(group + "Width", long(size.x));
        config.Write(group + "Height", long(size.y));
    }
    // A layout made for other tools could hide new ones: it is kept with the tools it
    // was made for.
    config.Write(group + "LayoutTools", wxString(commands::ToolBarSignature()));
    config.Write(group + "Layout", const_cast<wxAuiManager&>(m_mgr).SavePerspective());
    config.Write(group + "StatusBar", GetStatusBar()->IsShown());
    config.Write(group + "Zoom", long(m_pView->GetSheet()->GetZoom()));
    config.Write(kAddressesKey,
                 wxString::FromUTF8(std::string(vendrake::AddressSetName(m_pView->GetSheet()->GetAddressSet()))));
    m_tabs->Save(config);
    m_searches.Save(config);
    config.Flush();
}
