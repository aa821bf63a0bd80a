#include "Commands.h"

namespace vendrake::commands {
namespace {

using images::Tool;

// clang-format off
constexpr Command kCommands[] = {
    // id                   name              menu text              keys
    {ID_FILE_NEW,        "file-new",        nullptr,               "<Primary>n",
     "Create a new document", "New"},
    {ID_FILE_OPEN,       "file-open",       nullptr,               "<Primary>o",
     "Open an existing document", "Open"},
    {ID_FILE_SAVE,       "file-save",       nullptr,               "<Primary>s",
     "Save the active document", "Save"},
    {ID_FILE_PRINT,      "file-print",      "&Print...",           "<Primary>p",
     "Print the page in front", "Print"},
    {ID_APP_EXIT,        "app-exit",        "E&xit",               "<Primary>q",
     "Quit the application; prompts to save documents", "Exit"},
    {ID_EDIT_UNDO,       "edit-undo",       "&Undo",               "<Primary>z <Alt>BackSpace",
     "Undo the last action", "Undo"},
    {ID_EDIT_CUT,        "edit-cut",        "Cu&t",                "<Primary>x <Shift>Delete",
     "Cut the selection and put it on the Clipboard", "Cut"},
    {ID_EDIT_COPY,       "edit-copy",       "&Copy",               "<Primary>c <Primary>Insert",
     "Copy the selection and put it on the Clipboard", "Copy"},
    {ID_EDIT_PASTE,      "edit-paste",      "&Paste",              "<Primary>v <Shift>Insert",
     "Insert Clipboard contents", "Paste"},
    {ID_EDIT_SELECT_ALL, "edit-select-all", "Select &All",         "<Primary>a",
     "Select the whole text or page", "Select All"},
    {ID_EDIT_FIND,       "edit-find",       "&Find...",            "<Primary>f",
     "Find text in the page in front", "Find"},
    {ID_EDIT_COPY_ADDRESS, "copy-page-address", "Copy Page A&ddress", nullptr,
     "Copy the address of the page in front", "Copy Page Address"},
    {ID_EDIT_CLEAR_HISTORY, "clear-search-history", "Clear Search &History...", nullptr,
     "Forget the keywords of earlier searches", "Clear Search History"},
    {ID_FIND_NEXT,       "find-next",       nullptr,               "F3",
     "Find the next match", "Find Next"},
    {ID_FIND_PREVIOUS,   "find-previous",   nullptr,               "<Shift>F3",
     "Find the previous match", "Find Previous"},
    {ID_EDIT_CLEAR,      "edit-clear",      nullptr,               nullptr,
     "Erase the selection", "Erase"},
    {ID_VIEW_TOOLBAR,    "view-toolbar",    "&Toolbar",            nullptr,
     "Show or hide the toolbar", "Toggle ToolBar", {}, true},
    {ID_VIEW_STATUS_BAR, "view-status-bar", "&Status Bar",         nullptr,
     "Show or hide the status bar", "Toggle Status Bar", {}, true},
    {ID_GO_BACK,         "go-back",         "Go Back",             "<Alt>Left <Alt>KP_Left",
     "Go to the previous page", "Previous Page", Tool::Back},
    {ID_GO_FORWARD,      "go-forward",      "Go Forward",          "<Alt>Right <Alt>KP_Right",
     "Go to the next page", "Next Page", Tool::Forward},
    {ID_GO_REFRESH,      "go-refresh",      "Refresh",             "F5 <Primary>r",
     "Refresh the contents of the current page", "Refresh", Tool::Refresh},
    {ID_GO_STOP,         "go-stop",         "Stop",                "Escape",
     "Stop the current page from loading", "Stop", Tool::Stop},
    {ID_VIEW_ZOOM_IN,    "zoom-in",         "Zoom &In",            "<Primary>plus <Primary>equal <Primary>KP_Add",
     "Show the pages larger", "Zoom In"},
    {ID_VIEW_ZOOM_OUT,   "zoom-out",        "Zoom &Out",           "<Primary>minus <Primary>KP_Subtract",
     "Show the pages smaller", "Zoom Out"},
    {ID_VIEW_ZOOM_RESET, "zoom-reset",      "&Normal Size",        "<Primary>0 <Primary>KP_0",
     "Show the pages at their normal size", "Normal Size"},
    {ID_VIEW_OPEN_IN_BROWSER, "open-in-browser", "Open Page in &Browser", "<Primary><Shift>o",
     "Open the page in front in your default web browser", "Open in Browser"},
    {ID_NEXT_TAB,        "next-tab",        nullptr,               "<Primary>Tab <Primary>Page_Down",
     "Show the next tab", "Next Tab"},
    {ID_PREV_TAB,        "previous-tab",    nullptr,               "<Primary><Shift>Tab <Primary>Page_Up",
     "Show the previous tab", "Previous Tab"},
    {ID_GO_TAB,          "go-tab",          nullptr,
     "<Alt>1 <Alt>2 <Alt>3 <Alt>4 <Alt>5 <Alt>6 <Alt>7 <Alt>8 <Alt>9",
     "Show the tab of that number", "Tab"},
    {ID_FOCUS_KEYWORDS,  "focus-keywords",  nullptr,               "<Primary>l",
     "Type new keywords", "Shop For"},
    {ID_NEXT_PANE,       "next-pane",       nullptr,               "F6",
     "Switch to the next window pane", "Next Pane"},
    {ID_PREV_PANE,       "previous-pane",   nullptr,               "<Shift>F6",
     "Switch back to the previous window pane", "Previous Pane"},
    {ID_APP_ABOUT,       "app-about",       "&About Vendrake...",  nullptr,
     "Display program information, version number and copyright", "About", Tool::About},
};
// clang-format on

constexpr int kFileMenu[] = {ID_FILE_PRINT, 0, ID_APP_EXIT};
constexpr int kEditMenu[] = {ID_EDIT_UNDO,  0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                             ID_EDIT_SELECT_ALL, 0, ID_EDIT_FIND, 0, ID_EDIT_COPY_ADDRESS, ID_EDIT_CLEAR_HISTORY};
constexpr int kViewMenu[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0,           ID_GO_BACK,       ID_GO_FORWARD,
                             ID_GO_REFRESH,   ID_GO_STOP,         0,           ID_VIEW_ZOOM_IN,  ID_VIEW_ZOOM_OUT,
                             ID_VIEW_ZOOM_RESET, 0, ID_VIEW_OPEN_IN_BROWSER};
constexpr int kHelpMenu[] = {ID_APP_ABOUT};
constexpr Menu kMenuBar[] = {
    {"&File", kFileMenu},
    {"&Edit", kEditMenu},
    {"&View", kViewMenu},
    {"&Help", kHelpMenu},
};

constexpr int kToolBar[] = {ID_GO_BACK, ID_GO_FORWARD, ID_GO_REFRESH, ID_GO_STOP, 0, ID_APP_ABOUT};

} // namespace

std::span<const Command> All() { return kCommands; }

const Command* Find(int id)
{
    for (const Command& command : kCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

std::span<const Menu> MenuBar() { return kMenuBar; }

std::span<const int> ToolBar() { return kToolBar; }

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
