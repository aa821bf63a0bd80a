#pragma once
// The main window's status bar. The toolkit draws it itself, so screen readers would find
// only an empty panel; it tells them what it says, as a status bar whose name is its text.

#include <wx/statusbr.h>

class CStatusBar : public wxStatusBar {
public:
    CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int number) override;
};
