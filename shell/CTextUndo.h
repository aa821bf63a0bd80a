#pragma once
// Undo for a one-line text box, which GTK's entry does not have: every change of the
// text can be taken back, newest first.

#include <wx/string.h>

#include <vector>

class wxCommandEvent;
class wxTextCtrl;

class CTextUndo {
public:
    static constexpr size_t kMaxSteps = 100;

    explicit CTextUndo(wxTextCtrl& text);

    bool CanUndo() const { return !m_earlier.empty(); }
    void Undo();
    // Forgets the changes so far (a new document).
    void Clear();

private:
    void OnText(wxCommandEvent& event);

    wxTextCtrl& m_text;
    wxString m_current;
    std::vector<wxString> m_earlier;
};
