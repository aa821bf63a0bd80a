#pragma once
// Events the result pages send up the window tree.

#include <wx/event.h>

// A line for the status bar's message pane (a hovered link, a refused download); an
// empty string gives the pane back. Handled by the main frame.
wxDECLARE_EVENT(EVT_VENDRAKE_STATUS, wxCommandEvent);

// A page started (GetInt() == 1) or finished (0) loading; the event object is the page.
// Handled by the sheet.
wxDECLARE_EVENT(EVT_VENDRAKE_PAGE_LOADING, wxCommandEvent);
