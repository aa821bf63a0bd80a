#pragma once
// The Edit menu's commands act on what has the focus: the keyword box, or the page it is
// in (through the engine's editing commands). Elsewhere they are disabled.

#include "CTextUndo.h"

class wxCommandEvent;
class wxFrame;
class wxTextCtrl;
class wxUpdateUIEvent;
typedef struct _WebKitWebView WebKitWebView;

class CEditCommands {
public:
    CEditCommands(wxFrame& frame, wxTextCtrl& keywords);

private:
    struct Target {
        wxTextCtrl* text = nullptr;
        WebKitWebView* page = nullptr;
    };
    Target Focused() const;
    void OnCommand(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);

    wxFrame& m_frame;
    wxTextCtrl& m_keywords;
    CTextUndo m_undo;
};
