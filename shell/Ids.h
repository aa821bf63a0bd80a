#pragma once
// Command and control numbers shared by the menus, the toolbar, the accelerators and
// the search form. wx takes menu and tool numbers below 32768 only, so the commands are
// numbered from wx's free range rather than by their historic values (32771 for Go Back,
// 57600 for File New, and so on).

#include <wx/defs.h>

enum VendrakeId : int {
    IDC_SEARCH = 1003,
    IDC_KEYWORDS = 1004,
    IDC_SITE = 1006,

    ID_GO_BACK = wxID_HIGHEST + 1,
    ID_GO_FORWARD,
    ID_GO_REFRESH,
    ID_GO_STOP,

    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    ID_EDIT_CLEAR,
    ID_EDIT_COPY,
    ID_EDIT_CUT,
    ID_EDIT_PASTE,
    ID_EDIT_UNDO,
    ID_APP_ABOUT,
    ID_APP_EXIT,
    ID_NEXT_PANE,
    ID_PREV_PANE,

    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,

    ID_EDIT_SELECT_ALL,
    ID_NEXT_TAB,
    ID_PREV_TAB,
    ID_GO_TAB,
    ID_FOCUS_KEYWORDS,
    ID_EDIT_FIND,
    ID_FIND_NEXT,
    ID_FIND_PREVIOUS,
    ID_VIEW_ZOOM_IN,
    ID_VIEW_ZOOM_OUT,
    ID_VIEW_ZOOM_RESET,
    ID_FILE_PRINT,
    ID_VIEW_OPEN_IN_BROWSER,
    ID_EDIT_COPY_ADDRESS,
    ID_EDIT_CLEAR_HISTORY,
    ID_VIEW_ADDRESSES_CURRENT,
    ID_VIEW_ADDRESSES_CLASSIC,
    ID_VIEW_TABS,
    ID_VIEW_COMPARE,
    ID_WATCH_SEARCH,
    ID_WATCHED_SEARCHES,
};
