#include "CTextUndo.h"

#include <wx/textctrl.h>

CTextUndo::CTextUndo(wxTextCtrl& text)
    : m_text(text)
    , m_current(text.GetValue())
{
    m_text.Bind(wxEVT_TEXT, &CTextUndo::OnText, this);
}

void CTextUndo::OnText(wxCommandEvent& event)
{
    event.Skip();
    const wxString value = m_text.GetValue();
    if (value == m_current)
        return;
    if (m_earlier.size() == kMaxSteps)
        m_earlier.erase(m_earlier.begin());
    m_earlier.push_back(m_current);
    m_current = value;
}

void CTextUndo::Undo()
{
    if (m_earlier.empty())
        return;
    m_current = m_earlier.back();
    m_earlier.pop_back();
    // ChangeValue sends no text event, so the step is not recorded again.
    m_text.ChangeValue(m_current);
    m_text.SetInsertionPointEnd();
}

void CTextUndo::Clear()
{
    m_earlier.clear();
    m_current = m_text.GetValue();
}
