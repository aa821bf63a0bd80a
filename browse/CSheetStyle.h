#pragma once
// How the result sheet's tab strip looks under GTK: tabs closer together than the theme
// sets them, the page area inset from the strip's frame, and a menu of every page on a
// right click on the strip.

#include <wx/string.h>

class wxNotebook;
class wxWindow;

class CSheetStyle {
public:
    // Styles `sheet`, which is created; the page in front then ends `pageInset` pixels
    // inside the strip's bottom-right corner.
    CSheetStyle(wxNotebook& sheet, int pageInset);

    // Names `page` in the strip's menu as its tab names it.
    void NameInMenu(wxWindow* page, const wxString& title);

private:
    wxNotebook& m_sheet;
};
