#include "CMainFrame.h"

#include "AddressSets.h"
#include "CFilterBand.h"
#include "FilterSettings.h"
#include "BrowseEvents.h"
#include "CommandLine.h"
#include "CVendrakeDoc.h"
#include "CBrowserSheet.h"
#include "CEditCommands.h"
#include "CFrameCommands.h"
#include "CKeyRepeat.h"
#include "CKeyRouter.h"
#include "CStandardBar.h"
#include "CStatusBar.h"
#include "CTabCommands.h"
#include "CTogetherView.h"
#include "CToolBarPlacement.h"
#include "CVendrakeView.h"
#include "CWatcher.h"
#include "Commands.h"
#include "Ids.h"
#include "Images.h"
#include "MessageIcons.h"
#include "PersonCurrency.h"
#include "Settings.h"
#include "SiteChoice.h"
#include "WatchedSearch.h"
#include "TextUtil.h"
#include "Zoom.h"

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The pages' zoom in percent, kept with the window's workspace.
constexpr const char* kZoomKey = "/Workspace/Zoom";
// The addresses a search requests: "current" or "classic".
constexpr const char* kAddressesKey = "/Search/Addresses";
// The person's currency in Compare Sites' Together view, when they chose one.
constexpr const char* kCurrencyKey = "/Compare/Currency";

// The toolkit's kind of menu item for each commands::ItemKind.
constexpr wxItemKind kItemKinds[] = {wxITEM_NORMAL, wxITEM_CHECK, wxITEM_RADIO};

// The smallest the window can be made: the menus, the search band's controls and a strip
// of page stay on it. (Smaller, the toolkit would be asked for sizes below its window
// manager's frame.)
const wxSize kMinimumSize(400, 300);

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
    m_mgr.AddPane(m_pView, wxAuiPaneInfo().Name(CWorkspace::kViewPane).CenterPane().PaneBorder(false));
    m_mgr.Update();

    m_tabs = std::make_unique<CTabCommands>(*this, *m_pView->GetSheet());
    BindCommands();
    m_watcher = std::make_unique<CWatcher>(*this);
    m_repeats = std::make_unique<CKeyRepeat>(GetHandle());
    m_keys = std::make_unique<CKeyRouter>(*this);
    // Enter in the closed site list searches, as it does in the keyword box. The toolkit
    // would open the list instead.
    m_keys->BindInside(m_pView->GetSiteList(), "Return KP_Enter", IDC_SEARCH);
    m_edit = std::make_unique<CEditCommands>(*this, *m_pView->GetKeywordBox());
    UpdateTitle();
}

CMainFrame* CMainFrame::Start(CVendrakeDoc& document, wxConfigBase& config, const std::string& path)
{
    auto* frame = new CMainFrame(document);
    frame->LoadWorkspace(config);
    if (path.empty()) {
        frame->NewDocument();
    } else if (!frame->OpenDocument(wxString::FromUTF8(path))) {
        frame->Destroy();
        return nullptr;
    }
    frame->ShowStartSite();
    return frame;
}

CMainFrame::~CMainFrame()
{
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
    m_wndToolBar->SetName(CWorkspace::kToolBarPane);
    // The prompt goes to this window's status bar also while the toolbar floats in a
    // window of its own. The tool is -1 when the pointer leaves it.
    m_wndToolBar->Bind(wxEVT_TOOL_ENTER, [this](wxCommandEvent& event) {
        const wxToolBarToolBase* tool = m_wndToolBar->FindById(event.GetSelection());
        m_statusBar->ShowPrompt(tool ? tool->GetLongHelp() : wxGetTranslation(CStatusBar::kIdleMessage));
    });
    m_mgr.AddPane(m_wndToolBar,
                  wxAuiPaneInfo()
                      .Name(CWorkspace::kToolBarPane)
                      .Caption(wxGetTranslation(CStandardBar::kCaption))
                      .ToolbarPane()
                      .Top()
                      .Row(0)
                      .LeftDockable()
                      .RightDockable()
                      .TopDockable()
                      .BottomDockable()
                      .Floatable());
    m_toolBarPlacement = std::make_unique<CToolBarPlacement>(*this, m_mgr, *m_wndToolBar, CWorkspace::kToolBarPane);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int, long style, wxWindowID id, const wxString& name)
{
    m_statusBar = new CStatusBar(this, id, style, name);
    return m_statusBar;
}

bool CMainFrame::ToolBarShown()
{
    return m_mgr.GetPane(CWorkspace::kToolBarPane).IsShown();
}

void CMainFrame::ShowToolBar(bool show)
{
    m_mgr.GetPane(CWorkspace::kToolBarPane).Show(show);
    m_mgr.Update();
}

void CMainFrame::CreateStatusBarPanes()
{
    CreateStatusBar(CStatusBar::PaneCount, wxSTB_DEFAULT_STYLE, ID_VIEW_STATUS_BAR);
    SetStatusBarPane(CStatusBar::PaneMessage);
}

void CMainFrame::BindCommands()
{
    m_commands = std::make_unique<CFrameCommands>(*this, *m_pView, *m_statusBar, m_searches, *m_tabs);
    vendrake::commands::Bind(*m_commands, *m_pView, *this);
    // While sites are compared a search goes to them, whatever site the list shows.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_tabs->Comparing()); }, IDC_SITE);
    // The form's Search button, also for Enter in the closed site list.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_pView->OnSearch(); }, IDC_SEARCH);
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
            m_statusBar->ShowNotice(
                wxString::Format(wxGetTranslation(kKeywordsTooLong), CVendrakeView::kMaxKeywordLength));
        },
        IDC_KEYWORDS);

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // A floating toolbar restored with the layout is shown before this window, which
    // covers it when it comes to the front (as giving the keyword box the focus brings
    // it): the toolbar is put back in front of it each time.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            m_workspace.RaiseFloatingPanes();
    });
    Bind(EVT_VENDRAKE_STATUS, &CStatusBar::OnPageStatus, m_statusBar);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        m_statusBar->ForgetLink();
    });
    Bind(EVT_VENDRAKE_ZOOM, &CStatusBar::OnZoom, m_statusBar);
}

void CMainFrame::UpdateTitle()
{
    // TRANSLATORS: the window's caption: the document's title (a file's name, or "Searching
    // eBay Made Easier!") and the program's name.
    SetTitle(wxString::Format(_("%s - Vendrake"), m_document.GetTitle()));
}

void CMainFrame::NewDocument()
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

bool CMainFrame::Show(bool show)
{
    if (show && !IsShown())
        vendrake::RealizeAtOwnSize(*this);
    return wxFrame::Show(show);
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
    // A site asks for its services; a comparison is asked for by its sites.
    if (line.compareSites)
        m_tabs->Compare(*line.compareSites, !line.keywords);
    else if (line.site && m_tabs->Comparing())
        m_tabs->ShowServices(!line.keywords);
    if (line.watch && line.site && line.keywords)
        if (const auto search = vendrake::MakeWatchedSearch(*line.site, *line.keywords))
            m_watcher->Watch(*search);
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
    // A window already active is not activated again, so a floating toolbar is not put
    // back in front of it there: asked after the window's own raise, it comes above it.
    m_workspace.RaiseFloatingPanes();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        SaveWorkspace(*config);
    event.Skip();
}

void CMainFrame::LoadWorkspace(wxConfigBase& config)
{
    m_workspace.Load(config);
    using vendrake::settings::ReadNumber;
    m_pView->GetSheet()->SetZoom(
        int(ReadNumber(config, kZoomKey, std::begin(vendrake::zoom::kLevels)[0], std::end(vendrake::zoom::kLevels)[-1])
                .value_or(vendrake::zoom::kDefault)));
    const wxString addresses = config.Read(kAddressesKey, wxString());
    if (const auto set = vendrake::ParseAddressSet(addresses.utf8_string()))
        m_pView->GetSheet()->SetAddressSet(*set);
    else if (!addresses.empty())
        std::fprintf(stderr, "vendrake: the stored address set \"%s\" is not known; using \"%s\"\n",
                     vendrake::Abbreviate(addresses.utf8_string(), 80).c_str(),
                     std::string(vendrake::AddressSetName(vendrake::kDefaultAddressSet)).c_str());
    m_pView->GetFilterBand()->SetFilters(vendrake::settings::ReadFilters(config));
    LoadCurrency(config);
    m_tabs->Load(config);
    m_searches.Load(config);
    m_watcher->Load(config);
    m_pView->OfferKeywords(m_searches.Completions());
    m_mgr.Update();
    SendSizeEvent();
}

void CMainFrame::LoadCurrency(const wxConfigBase& config)
{
    CTogetherView& together = *m_pView->GetTogether();
    together.SetCurrency(vendrake::CurrencyForLocale(vendrake::UserLocale()), false);
    const wxString stored = config.Read(kCurrencyKey, wxString());
    if (stored.empty())
        return;
    if (vendrake::FindPersonCurrency(stored.utf8_string()).empty())
        std::fprintf(stderr, "vendrake: the stored currency \"%s\" is not known; using \"%s\"\n",
                     vendrake::Abbreviate(stored.utf8_string(), 80).c_str(),
                     std::string(together.GetCurrency()).c_str());
    else
        together.SetCurrency(stored.utf8_string(), true);
}

void CMainFrame::SaveWorkspace(wxConfigBase& config) const
{
    m_workspace.Save(config);
    config.Write(kZoomKey, long(m_pView->GetSheet()->GetZoom()));
    config.Write(kAddressesKey,
                 wxString::FromUTF8(std::string(vendrake::AddressSetName(m_pView->GetSheet()->GetAddressSet()))));
    vendrake::settings::WriteFilters(config, m_pView->GetFilterBand()->GetFilters());
    // A currency the person did not choose follows their locale, also after a move.
    const CTogetherView& together = *m_pView->GetTogether();
    if (together.CurrencyChosen())
        config.Write(kCurrencyKey, wxString::FromUTF8(std::string(together.GetCurrency())));
    else
        config.DeleteEntry(kCurrencyKey);
    m_tabs->Save(config);
    m_searches.Save(config);
    m_watcher->Save(config);
    config.Flush();
}
