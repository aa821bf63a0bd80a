#pragma once
// The About box: the icon, the program's name, its version and the maker's copyright.

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    static constexpr const char* kCopyright = "Copyright (C) 2026 Orrimax. All rights reserved.";
};
