#include "Commands.h"

#include "CFrameCommands.h"

#include <wx/translation.h>

namespace vendrake::commands {
namespace {

using images::Tool;
using F = CFrameCommands;

// clang-format off
constexpr Command kCommands[] = {
    // id                   name              menu text              keys
    //   prompt, tooltip, handler and state rule (CFrameCommands), picture, kind of menu item
    {ID_FILE_NEW,        "file-new",        nullptr,               "<Primary>n",
     wxTRANSLATE("Create a new document"), wxTRANSLATE("New"), &F::FileNew, nullptr},
    {ID_FILE_OPEN,       "file-open",       nullptr,               "<Primary>o",
     wxTRANSLATE("Open an existing document"), wxTRANSLATE("Open"), &F::FileOpen, nullptr},
    {ID_FILE_SAVE,       "file-save",       nullptr,               "<Primary>s",
     wxTRANSLATE("Save the active document"), wxTRANSLATE("Save"), &F::FileSave, nullptr},
    {ID_FILE_PRINT,      "file-print",      wxTRANSLATE("&Print..."),           "<Primary>p",
     wxTRANSLATE("Print the page in front"), wxTRANSLATE("Print"), &F::FilePrint, nullptr},
    {ID_APP_EXIT,        "app-exit",        wxTRANSLATE("E&xit"),               "<Primary>q",
     wxTRANSLATE("Quit the application; prompts to save documents"), wxTRANSLATE("Exit"), &F::AppExit, nullptr},
    {ID_EDIT_UNDO,       "edit-undo",       wxTRANSLATE("&Undo"),               "<Primary>z <Alt>BackSpace",
     wxTRANSLATE("Undo the last action"), wxTRANSLATE("Undo")},
    {ID_EDIT_CUT,        "edit-cut",        wxTRANSLATE("Cu&t"),                "<Primary>x <Shift>Delete",
     wxTRANSLATE("Cut the selection and put it on the Clipboard"), wxTRANSLATE("Cut")},
    {ID_EDIT_COPY,       "edit-copy",       wxTRANSLATE("&Copy"),               "<Primary>c <Primary>Insert",
     wxTRANSLATE("Copy the selection and put it on the Clipboard"), wxTRANSLATE("Copy")},
    {ID_EDIT_PASTE,      "edit-paste",      wxTRANSLATE("&Paste"),              "<Primary>v <Shift>Insert",
     wxTRANSLATE("Insert Clipboard contents"), wxTRANSLATE("Paste")},
    {ID_EDIT_SELECT_ALL, "edit-select-all", wxTRANSLATE("Select &All"),         "<Primary>a",
     wxTRANSLATE("Select the whole text or page"), wxTRANSLATE("Select All")},
    {ID_EDIT_FIND,       "edit-find",       wxTRANSLATE("&Find..."),            "<Primary>f",
     wxTRANSLATE("Find text in the page in front"), wxTRANSLATE("Find"), &F::Find, nullptr},
    {ID_EDIT_COPY_ADDRESS, "copy-page-address", wxTRANSLATE("Copy Page A&ddress"), nullptr,
     wxTRANSLATE("Copy the address of the page in front"), wxTRANSLATE("Copy Page Address"), &F::CopyPageAddress, &F::WebPageInFront},
    {ID_EDIT_CLEAR_HISTORY, "clear-search-history", wxTRANSLATE("Clear Search &History..."), nullptr,
     wxTRANSLATE("Forget the keywords of earlier searches"), wxTRANSLATE("Clear Search History"), &F::ClearSearchHistory, &F::HasHistory},
    {ID_FIND_NEXT,       "find-next",       nullptr,               "F3",
     wxTRANSLATE("Find the next match"), wxTRANSLATE("Find Next"), &F::FindNext, &F::FindBarShown},
    {ID_FIND_PREVIOUS,   "find-previous",   nullptr,               "<Shift>F3",
     wxTRANSLATE("Find the previous match"), wxTRANSLATE("Find Previous"), &F::FindPrevious, &F::FindBarShown},
    {ID_EDIT_CLEAR,      "edit-clear",      nullptr,               nullptr,
     wxTRANSLATE("Erase the selection"), wxTRANSLATE("Erase")},
    {ID_VIEW_TOOLBAR,    "view-toolbar",    wxTRANSLATE("&Toolbar"),            nullptr,
     wxTRANSLATE("Show or hide the toolbar"), wxTRANSLATE("Toggle ToolBar"), &F::ToggleToolBar, &F::ToolBarShown, {}, ItemKind::Check},
    {ID_VIEW_STATUS_BAR, "view-status-bar", wxTRANSLATE("&Status Bar"),         nullptr,
     wxTRANSLATE("Show or hide the status bar"), wxTRANSLATE("Toggle Status Bar"), &F::ToggleStatusBar, &F::StatusBarShown, {}, ItemKind::Check},
    {ID_GO_BACK,         "go-back",         wxTRANSLATE("Go Back"),             "<Alt>Left <Alt>KP_Left",
     wxTRANSLATE("Go to the previous page"), wxTRANSLATE("Previous Page"), &F::GoBack, &F::CanGoBack, Tool::Back},
    {ID_GO_FORWARD,      "go-forward",      wxTRANSLATE("Go Forward"),          "<Alt>Right <Alt>KP_Right",
     wxTRANSLATE("Go to the next page"), wxTRANSLATE("Next Page"), &F::GoForward, &F::CanGoForward, Tool::Forward},
    {ID_GO_REFRESH,      "go-refresh",      wxTRANSLATE("Refresh"),             "F5 <Primary>r",
     wxTRANSLATE("Refresh the contents of the current page"), wxTRANSLATE("Refresh"), &F::GoRefresh, nullptr, Tool::Refresh},
    {ID_GO_STOP,         "go-stop",         wxTRANSLATE("Stop"),                "Escape",
     wxTRANSLATE("Stop the current page from loading"), wxTRANSLATE("Stop"), &F::GoStop, nullptr, Tool::Stop},
    {ID_VIEW_ZOOM_IN,    "zoom-in",         wxTRANSLATE("Zoom &In"),            "<Primary>plus <Primary>equal <Primary>KP_Add",
     wxTRANSLATE("Show the pages larger"), wxTRANSLATE("Zoom In"), &F::ZoomIn, nullptr},
    {ID_VIEW_ZOOM_OUT,   "zoom-out",        wxTRANSLATE("Zoom &Out"),           "<Primary>minus <Primary>KP_Subtract",
     wxTRANSLATE("Show the pages smaller"), wxTRANSLATE("Zoom Out"), &F::ZoomOut, nullptr},
    {ID_VIEW_ZOOM_RESET, "zoom-reset",      wxTRANSLATE("&Normal Size"),        "<Primary>0 <Primary>KP_0",
     wxTRANSLATE("Show the pages at their normal size"), wxTRANSLATE("Normal Size"), &F::ZoomReset, nullptr},
    {ID_VIEW_ADDRESSES_CURRENT, "addresses-current", wxTRANSLATE("Today's eBay A&ddresses"), nullptr,
     wxTRANSLATE("Search today's eBay, with each service's filters"), wxTRANSLATE("Today's eBay Addresses"), &F::ChooseAddresses, &F::AddressesChosen, {},
     ItemKind::Radio},
    {ID_VIEW_ADDRESSES_CLASSIC, "addresses-classic", wxTRANSLATE("C&lassic Addresses"), nullptr,
     wxTRANSLATE("Search with the program's first addresses, as they were in 2008"), wxTRANSLATE("Classic Addresses"), &F::ChooseAddresses, &F::AddressesChosen, {},
     ItemKind::Radio},
    {ID_VIEW_TABS,       "view-tabs",       wxTRANSLATE("T&abs..."),            nullptr,
     wxTRANSLATE("Choose the services shown as tabs, their order and searches of your own"), wxTRANSLATE("Tabs"), &F::ChooseTabs, nullptr},
    {ID_VIEW_COMPARE,    "compare-sites",   wxTRANSLATE("&Compare Sites..."),   nullptr,
     wxTRANSLATE("Search several national sites side by side, or go back to the services"),
     wxTRANSLATE("Compare Sites"), &F::CompareSites, &F::Comparing, Tool::Compare, ItemKind::Check},
    {ID_WATCH_SEARCH,    "watch-search",    wxTRANSLATE("&Watch This Search"),  nullptr,
     wxTRANSLATE("Check this search in the background and tell of its new listings"), wxTRANSLATE("Watch This Search"), &F::WatchSearch, &F::CanWatch, Tool::Watch},
    {ID_WATCHED_SEARCHES, "watched-searches", wxTRANSLATE("Watc&hed Searches..."), nullptr,
     wxTRANSLATE("Show the watched searches and their new listings"), wxTRANSLATE("Watched Searches"), &F::WatchedSearches, nullptr},
    {ID_VIEW_OPEN_IN_BROWSER, "open-in-browser", wxTRANSLATE("Open Page in &Browser"), "<Primary><Shift>o",
     wxTRANSLATE("Open the page in front in your default web browser"), wxTRANSLATE("Open in Browser"), &F::OpenInBrowser, &F::WebPageInFront},
    {ID_NEXT_TAB,        "next-tab",        nullptr,               "<Primary>Tab <Primary>Page_Down",
     wxTRANSLATE("Show the next tab"), wxTRANSLATE("Next Tab"), &F::NextTab, nullptr},
    {ID_PREV_TAB,        "previous-tab",    nullptr,               "<Primary><Shift>Tab <Primary>Page_Up",
     wxTRANSLATE("Show the previous tab"), wxTRANSLATE("Previous Tab"), &F::PreviousTab, nullptr},
    {ID_GO_TAB,          "go-tab",          nullptr,
     "<Alt>1 <Alt>2 <Alt>3 <Alt>4 <Alt>5 <Alt>6 <Alt>7 <Alt>8 <Alt>9",
     wxTRANSLATE("Show the tab of that number"), wxTRANSLATE("Tab"), &F::GoTab, nullptr},
    {ID_FOCUS_KEYWORDS,  "focus-keywords",  nullptr,               "<Primary>l",
     wxTRANSLATE("Type new keywords"), wxTRANSLATE("Shop For"), &F::FocusKeywords, nullptr},
    {ID_NEXT_PANE,       "next-pane",       nullptr,               "F6",
     wxTRANSLATE("Switch to the next window pane"), wxTRANSLATE("Next Pane"), nullptr, &F::NotCarriedOut},
    {ID_PREV_PANE,       "previous-pane",   nullptr,               "<Shift>F6",
     wxTRANSLATE("Switch back to the previous window pane"), wxTRANSLATE("Previous Pane"), nullptr, &F::NotCarriedOut},
    {ID_APP_ABOUT,       "app-about",       wxTRANSLATE("&About Vendrake..."),  nullptr,
     wxTRANSLATE("Display program information, version number and copyright"), wxTRANSLATE("About"), &F::AppAbout, nullptr, Tool::About},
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
