#include "Commands.h"

#include "CFrameCommands.h"
#include "CVendrakeView.h"

#include <wx/event.h>
#include <wx/translation.h>

namespace vendrake::commands {
namespace {

using images::Tool;
using F = CFrameCommands;
using V = CVendrakeView;

// clang-format off
constexpr Command kCommands[] = {
    {.id = ID_FILE_NEW, .name = "file-new",
     .keys = "<Primary>n",
     .prompt = wxTRANSLATE("Create a new document"),
     .tooltip = wxTRANSLATE("New"),
     .run = &F::FileNew},
    {.id = ID_FILE_OPEN, .name = "file-open",
     .keys = "<Primary>o",
     .prompt = wxTRANSLATE("Open an existing document"),
     .tooltip = wxTRANSLATE("Open"),
     .run = &F::FileOpen},
    {.id = ID_FILE_SAVE, .name = "file-save",
     .keys = "<Primary>s",
     .prompt = wxTRANSLATE("Save the active document"),
     .tooltip = wxTRANSLATE("Save"),
     .run = &F::FileSave},
    {.id = ID_FILE_PRINT, .name = "file-print",
     .menuText = wxTRANSLATE("&Print..."),
     .keys = "<Primary>p",
     .prompt = wxTRANSLATE("Print the page in front"),
     .tooltip = wxTRANSLATE("Print"),
     .run = &F::FilePrint},
    {.id = ID_APP_EXIT, .name = "app-exit",
     .menuText = wxTRANSLATE("E&xit"),
     .keys = "<Primary>q",
     .prompt = wxTRANSLATE("Quit the application; prompts to save documents"),
     .tooltip = wxTRANSLATE("Exit"),
     .run = &F::AppExit},
    {.id = ID_EDIT_UNDO, .name = "edit-undo",
     .menuText = wxTRANSLATE("&Undo"),
     .keys = "<Primary>z <Alt>BackSpace",
     .prompt = wxTRANSLATE("Undo the last action"),
     .tooltip = wxTRANSLATE("Undo")},
    {.id = ID_EDIT_CUT, .name = "edit-cut",
     .menuText = wxTRANSLATE("Cu&t"),
     .keys = "<Primary>x <Shift>Delete",
     .prompt = wxTRANSLATE("Cut the selection and put it on the Clipboard"),
     .tooltip = wxTRANSLATE("Cut")},
    {.id = ID_EDIT_COPY, .name = "edit-copy",
     .menuText = wxTRANSLATE("&Copy"),
     .keys = "<Primary>c <Primary>Insert",
     .prompt = wxTRANSLATE("Copy the selection and put it on the Clipboard"),
     .tooltip = wxTRANSLATE("Copy")},
    {.id = ID_EDIT_PASTE, .name = "edit-paste",
     .menuText = wxTRANSLATE("&Paste"),
     .keys = "<Primary>v <Shift>Insert",
     .prompt = wxTRANSLATE("Insert Clipboard contents"),
     .tooltip = wxTRANSLATE("Paste")},
    {.id = ID_EDIT_SELECT_ALL, .name = "edit-select-all",
     .menuText = wxTRANSLATE("Select &All"),
     .keys = "<Primary>a",
     .prompt = wxTRANSLATE("Select the whole text or page"),
     .tooltip = wxTRANSLATE("Select All")},
    {.id = ID_EDIT_FIND, .name = "edit-find",
     .menuText = wxTRANSLATE("&Find..."),
     .keys = "<Primary>f",
     .prompt = wxTRANSLATE("Find text in the page in front"),
     .tooltip = wxTRANSLATE("Find"),
     .run = &F::Find},
    {.id = ID_EDIT_COPY_ADDRESS, .name = "copy-page-address",
     .menuText = wxTRANSLATE("Copy Page A&ddress"),
     .prompt = wxTRANSLATE("Copy the address of the page in front"),
     .tooltip = wxTRANSLATE("Copy Page Address"),
     .run = &F::CopyPageAddress,
     .state = &F::WebPageInFront},
    {.id = ID_EDIT_CLEAR_HISTORY, .name = "clear-search-history",
     .menuText = wxTRANSLATE("Clear Search &History..."),
     .prompt = wxTRANSLATE("Forget the keywords of earlier searches"),
     .tooltip = wxTRANSLATE("Clear Search History"),
     .run = &F::ClearSearchHistory,
     .state = &F::HasHistory},
    {.id = ID_FIND_NEXT, .name = "find-next",
     .keys = "F3",
     .prompt = wxTRANSLATE("Find the next match"),
     .tooltip = wxTRANSLATE("Find Next"),
     .run = &F::FindNext,
     .state = &F::FindBarShown},
    {.id = ID_FIND_PREVIOUS, .name = "find-previous",
     .keys = "<Shift>F3",
     .prompt = wxTRANSLATE("Find the previous match"),
     .tooltip = wxTRANSLATE("Find Previous"),
     .run = &F::FindPrevious,
     .state = &F::FindBarShown},
    {.id = ID_EDIT_CLEAR, .name = "edit-clear",
     .prompt = wxTRANSLATE("Erase the selection"),
     .tooltip = wxTRANSLATE("Erase")},
    {.id = ID_VIEW_TOOLBAR, .name = "view-toolbar",
     .menuText = wxTRANSLATE("&Toolbar"),
     .prompt = wxTRANSLATE("Show or hide the toolbar"),
     .tooltip = wxTRANSLATE("Toggle ToolBar"),
     .run = &F::ToggleToolBar,
     .state = &F::ToolBarShown,
     .kind = ItemKind::Check},
    {.id = ID_VIEW_STATUS_BAR, .name = "view-status-bar",
     .menuText = wxTRANSLATE("&Status Bar"),
     .prompt = wxTRANSLATE("Show or hide the status bar"),
     .tooltip = wxTRANSLATE("Toggle Status Bar"),
     .run = &F::ToggleStatusBar,
     .state = &F::StatusBarShown,
     .kind = ItemKind::Check},
    {.id = ID_GO_BACK, .name = "go-back",
     .menuText = wxTRANSLATE("Go Back"),
     .keys = "<Alt>Left <Alt>KP_Left",
     .prompt = wxTRANSLATE("Go to the previous page"),
     .tooltip = wxTRANSLATE("Previous Page"),
     .viewRun = &V::OnGoBack,
     .viewState = &V::OnUpdateGoBack,
     .picture = Tool::Back},
    {.id = ID_GO_FORWARD, .name = "go-forward",
     .menuText = wxTRANSLATE("Go Forward"),
     .keys = "<Alt>Right <Alt>KP_Right",
     .prompt = wxTRANSLATE("Go to the next page"),
     .tooltip = wxTRANSLATE("Next Page"),
     .viewRun = &V::OnGoForward,
     .viewState = &V::OnUpdateGoForward,
     .picture = Tool::Forward},
    {.id = ID_GO_REFRESH, .name = "go-refresh",
     .menuText = wxTRANSLATE("Refresh"),
     .keys = "F5 <Primary>r",
     .prompt = wxTRANSLATE("Refresh the contents of the current page"),
     .tooltip = wxTRANSLATE("Refresh"),
     .viewRun = &V::OnGoRefresh,
     .picture = Tool::Refresh},
    {.id = ID_GO_STOP, .name = "go-stop",
     .menuText = wxTRANSLATE("Stop"),
     .keys = "Escape",
     .prompt = wxTRANSLATE("Stop the current page from loading"),
     .tooltip = wxTRANSLATE("Stop"),
     .viewRun = &V::OnGoStop,
     .picture = Tool::Stop},
    {.id = ID_VIEW_ZOOM_IN, .name = "zoom-in",
     .menuText = wxTRANSLATE("Zoom &In"),
     .keys = "<Primary>plus <Primary>equal <Primary>KP_Add",
     .prompt = wxTRANSLATE("Show the pages larger"),
     .tooltip = wxTRANSLATE("Zoom In"),
     .run = &F::ZoomIn},
    {.id = ID_VIEW_ZOOM_OUT, .name = "zoom-out",
     .menuText = wxTRANSLATE("Zoom &Out"),
     .keys = "<Primary>minus <Primary>KP_Subtract",
     .prompt = wxTRANSLATE("Show the pages smaller"),
     .tooltip = wxTRANSLATE("Zoom Out"),
     .run = &F::ZoomOut},
    {.id = ID_VIEW_ZOOM_RESET, .name = "zoom-reset",
     .menuText = wxTRANSLATE("&Normal Size"),
     .keys = "<Primary>0 <Primary>KP_0",
     .prompt = wxTRANSLATE("Show the pages at their normal size"),
     .tooltip = wxTRANSLATE("Normal Size"),
     .run = &F::ZoomReset},
    {.id = ID_VIEW_ADDRESSES_CURRENT, .name = "addresses-current",
     .menuText = wxTRANSLATE("Today's eBay A&ddresses"),
     .prompt = wxTRANSLATE("Search today's eBay, with each service's filters"),
     .tooltip = wxTRANSLATE("Today's eBay Addresses"),
     .run = &F::ChooseAddresses,
     .state = &F::AddressesChosen,
     .kind = ItemKind::Radio},
    {.id = ID_VIEW_ADDRESSES_CLASSIC, .name = "addresses-classic",
     .menuText = wxTRANSLATE("C&lassic Addresses"),
     .prompt = wxTRANSLATE("Search with the program's first addresses, as they were in 2008"),
     .tooltip = wxTRANSLATE("Classic Addresses"),
     .run = &F::ChooseAddresses,
     .state = &F::AddressesChosen,
     .kind = ItemKind::Radio},
    {.id = ID_VIEW_TABS, .name = "view-tabs",
     .menuText = wxTRANSLATE("T&abs..."),
     .prompt = wxTRANSLATE("Choose the services shown as tabs, their order and searches of your own"),
     .tooltip = wxTRANSLATE("Tabs"),
     .run = &F::ChooseTabs},
    {.id = ID_VIEW_COMPARE, .name = "compare-sites",
     .menuText = wxTRANSLATE("&Compare Sites..."),
     .prompt = wxTRANSLATE("Search several national sites side by side, or go back to the services"),
     .tooltip = wxTRANSLATE("Compare Sites"),
     .run = &F::CompareSites,
     .state = &F::Comparing,
     .picture = Tool::Compare,
     .kind = ItemKind::Check},
    {.id = ID_WATCH_SEARCH, .name = "watch-search",
     .menuText = wxTRANSLATE("&Watch This Search"),
     .prompt = wxTRANSLATE("Check this search in the background and tell of its new listings"),
     .tooltip = wxTRANSLATE("Watch This Search"),
     .run = &F::WatchSearch,
     .state = &F::CanWatch,
     .picture = Tool::Watch},
    {.id = ID_WATCHED_SEARCHES, .name = "watched-searches",
     .menuText = wxTRANSLATE("Watc&hed Searches..."),
     .prompt = wxTRANSLATE("Show the watched searches and their new listings"),
     .tooltip = wxTRANSLATE("Watched Searches"),
     .run = &F::WatchedSearches},
    {.id = ID_VIEW_OPEN_IN_BROWSER, .name = "open-in-browser",
     .menuText = wxTRANSLATE("Open Page in &Browser"),
     .keys = "<Primary><Shift>o",
     .prompt = wxTRANSLATE("Open the page in front in your default web browser"),
     .tooltip = wxTRANSLATE("Open in Browser"),
     .run = &F::OpenInBrowser,
     .state = &F::WebPageInFront},
    {.id = ID_NEXT_TAB, .name = "next-tab",
     .keys = "<Primary>Tab <Primary>Page_Down",
     .prompt = wxTRANSLATE("Show the next tab"),
     .tooltip = wxTRANSLATE("Next Tab"),
     .run = &F::NextTab},
    {.id = ID_PREV_TAB, .name = "previous-tab",
     .keys = "<Primary><Shift>Tab <Primary>Page_Up",
     .prompt = wxTRANSLATE("Show the previous tab"),
     .tooltip = wxTRANSLATE("Previous Tab"),
     .run = &F::PreviousTab},
    {.id = ID_GO_TAB, .name = "go-tab",
     .keys = "<Alt>1 <Alt>2 <Alt>3 <Alt>4 <Alt>5 <Alt>6 <Alt>7 <Alt>8 <Alt>9",
     .prompt = wxTRANSLATE("Show the tab of that number"),
     .tooltip = wxTRANSLATE("Tab"),
     .run = &F::GoTab},
    {.id = ID_FOCUS_KEYWORDS, .name = "focus-keywords",
     .keys = "<Primary>l",
     .prompt = wxTRANSLATE("Type new keywords"),
     .tooltip = wxTRANSLATE("Shop For"),
     .run = &F::FocusKeywords},
    {.id = ID_NEXT_PANE, .name = "next-pane",
     .keys = "F6",
     .prompt = wxTRANSLATE("Switch to the next window pane"),
     .tooltip = wxTRANSLATE("Next Pane"),
     .state = &F::NotCarriedOut},
    {.id = ID_PREV_PANE, .name = "previous-pane",
     .keys = "<Shift>F6",
     .prompt = wxTRANSLATE("Switch back to the previous window pane"),
     .tooltip = wxTRANSLATE("Previous Pane"),
     .state = &F::NotCarriedOut},
    {.id = ID_APP_ABOUT, .name = "app-about",
     .menuText = wxTRANSLATE("&About Vendrake..."),
     .prompt = wxTRANSLATE("Display program information, version number and copyright"),
     .tooltip = wxTRANSLATE("About"),
     .run = &F::AppAbout,
     .picture = Tool::About},
};
// clang-format on

constexpr int kFileMenu[] = {ID_FILE_PRINT, 0, ID_APP_EXIT};
constexpr int kEditMenu[] = {ID_EDIT_UNDO,  0, ID_EDIT_CUT,          ID_EDIT_COPY,
                             ID_EDIT_PASTE, 0, ID_EDIT_SELECT_ALL,   0,
                             ID_EDIT_FIND,  0, ID_EDIT_COPY_ADDRESS, ID_EDIT_CLEAR_HISTORY};
constexpr int kViewMenu[] = {ID_VIEW_TOOLBAR,
                             ID_VIEW_STATUS_BAR,
                             0,
                             ID_GO_BACK,
                             ID_GO_FORWARD,
                             ID_GO_REFRESH,
                             ID_GO_STOP,
                             0,
                             ID_VIEW_ZOOM_IN,
                             ID_VIEW_ZOOM_OUT,
                             ID_VIEW_ZOOM_RESET,
                             0,
                             ID_VIEW_ADDRESSES_CURRENT,
                             ID_VIEW_ADDRESSES_CLASSIC,
                             0,
                             ID_VIEW_TABS,
                             ID_VIEW_COMPARE,
                             0,
                             ID_WATCH_SEARCH,
                             ID_WATCHED_SEARCHES,
                             0,
                             ID_VIEW_OPEN_IN_BROWSER};
constexpr int kHelpMenu[] = {ID_APP_ABOUT};
constexpr Menu kMenuBar[] = {
    {wxTRANSLATE("&File"), kFileMenu},
    {wxTRANSLATE("&Edit"), kEditMenu},
    {wxTRANSLATE("&View"), kViewMenu},
    {wxTRANSLATE("&Help"), kHelpMenu},
};

constexpr int kToolBar[] = {ID_GO_BACK, ID_GO_FORWARD, ID_GO_REFRESH, ID_GO_STOP, 0, ID_VIEW_COMPARE, ID_WATCH_SEARCH,
                            0,          ID_APP_ABOUT};

} // namespace

std::span<const Command> All()
{
    return kCommands;
}

const Command* Find(int id)
{
    for (const Command& command : kCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

void Bind(CFrameCommands& commands, CVendrakeView& view, wxEvtHandler& target)
{
    for (const Command& command : kCommands) {
        if (const auto run = command.run)
            target.Bind(
                wxEVT_MENU, [&commands, run](wxCommandEvent& event) { (commands.*run)(event); }, command.id);
        if (const auto state = command.state)
            target.Bind(
                wxEVT_UPDATE_UI, [&commands, state](wxUpdateUIEvent& event) { (commands.*state)(event); }, command.id);
        if (const auto run = command.viewRun)
            target.Bind(
                wxEVT_MENU, [&view, run](wxCommandEvent&) { (view.*run)(); }, command.id);
        if (const auto state = command.viewState)
            target.Bind(
                wxEVT_UPDATE_UI, [&view, state](wxUpdateUIEvent& event) { (view.*state)(event); }, command.id);
    }
}

std::span<const Menu> MenuBar()
{
    return kMenuBar;
}

std::span<const int> ToolBar()
{
    return kToolBar;
}

std::string ToolBarSignature()
{
    std::string signature;
    for (int id : kToolBar) {
        if (!signature.empty())
            signature += ',';
        signature += id ? Find(id)->name : "|";
    }
    return signature;
}

} // namespace vendrake::commands
