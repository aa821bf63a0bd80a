#pragma once
// The question a page asks with alert, confirm or prompt, or by asking to stay on it,
// shown in its tab above the page in place of the engine's own dialog: the page's texts
// arrive cut short (vendrake::ShownText), and the tab answers the question as dismissed
// when it goes behind (CExplorer1). With the focus in the bar, Enter gives OK and Escape
// cancels; elsewhere the keys are the window's as ever.

#include "CExplorer1.h"

#include <wx/panel.h>

#include <functional>
#include <string>

class wxButton;
class wxStaticText;
class wxTextCtrl;

class CPageDialog : public wxPanel {
public:
    using Answer = std::function<void(bool accepted, const std::string& text)>;

    CPageDialog(wxWindow* parent, Answer answer);

    // Shows `dialog`, and takes the focus for the person's answer unless it is elsewhere in
    // the window than this page.
    void Ask(const CExplorer1::Dialog& dialog);
    // Hides the bar (the question was answered).
    void Close();

    wxString GetMessage() const;
    // Who asks: "<host> says:".
    wxString GetSite() const;

private:
    void Reply(bool accepted);

    Answer m_answer;
    wxStaticText* m_pSite = nullptr;
    wxStaticText* m_pMessage = nullptr;
    wxTextCtrl* m_pText = nullptr;
    wxButton* m_pOk = nullptr;
    wxButton* m_pCancel = nullptr;
};
