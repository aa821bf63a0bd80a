#pragma once
// Events the result pages send up the window tree.

#include <wx/event.h>

// A line for the status bar's message pane (a hovered link, a refused download); an
// empty string gives the pane back. GetInt() == 1 marks a notice, which gives the pane
// back by itself after a while; a hovered link stays until the pointer leaves it.
// Handled by the main frame.
wxDECLARE_EVENT(EVT_VENDRAKE_STATUS, wxCommandEvent);

// A page started (GetInt() == 1) or finished (0) loading; the event object is the page.
// Handled by the sheet.
wxDECLARE_EVENT(EVT_VENDRAKE_PAGE_LOADING, wxCommandEvent);

// The user asked to stop the page that hangs the web process; the event object is the
// page the request came from. Handled by the sheet, which knows all nine pages.
wxDECLARE_EVENT(EVT_VENDRAKE_STOP_UNRESPONSIVE, wxCommandEvent);

// A script dialog of a page not in front was dismissed at once (so it cannot hold up the
// web process the tabs share); GetString() is its message. The event object is the
// page. Handled by the sheet, which marks the tab.
wxDECLARE_EVENT(EVT_VENDRAKE_DIALOG_DISMISSED, wxCommandEvent);

// A page's print run is over, and the call that ended it has returned. The event object
// is the page. Handled by the sheet, which then carries out what waited for it.
wxDECLARE_EVENT(EVT_VENDRAKE_PRINT_ENDED, wxCommandEvent);

// The sheet's pages are shown at another zoom: GetInt() is the new one, in percent.
// Handled by the main frame, whose status bar shows it.
wxDECLARE_EVENT(EVT_VENDRAKE_ZOOM, wxCommandEvent);

// A compared site's page has been read for its listings, or a new search has cleared
// them; the event object is the page. Handled by the search form, whose "Together" view
// lists them.
wxDECLARE_EVENT(EVT_VENDRAKE_LISTINGS_READ, wxCommandEvent);

// The sheet shows other tabs (the services, or compared sites). Handled by the search
// form, which shows the "Together" view while sites are compared.
wxDECLARE_EVENT(EVT_VENDRAKE_TABS_CHANGED, wxCommandEvent);
