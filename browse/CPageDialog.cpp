#include "CPageDialog.h"

#include <wx/button.h>
#include <wx/stockitem.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

CPageDialog::CPageDialog(wxWindow* parent, Answer answer)
    : wxPanel(parent, wxID_ANY)
    , m_answer(std::move(answer))
{
    m_pSite = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pMessage = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_pOk = new wxButton(this, wxID_OK);
    m_pCancel = new wxButton(this, wxID_CANCEL);

    const int gap = FromDIP(6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->AddStretchSpacer(0);
    row->Add(m_pOk, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_pCancel, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pSite, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(m_pMessage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(row, 0, wxEXPAND | wxALL, gap);
    SetSizer(column);
    Hide();

    m_pOk->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reply(true); });
    m_pCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reply(false); });
    m_pText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Reply(true); });
    // Keys reach the bar only while the focus is in it. OK is not the window's default
    // button: that made Enter in the keyword box answer the page, and a page asking over
    // and over kept Enter from ever searching.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Reply(false);
        else if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
                 !event.HasAnyModifiers())
            Reply(true);
        else
            event.Skip();
    });
}

void CPageDialog::Ask(const CExplorer1::Dialog& dialog)
{
    using Kind = CExplorer1::Dialog::Kind;
    wxString message = wxString::FromUTF8(dialog.message);
    if (dialog.kind == Kind::Leave)
        message = _("This page asks you to stay on it.");
    m_pSite->SetLabelText(dialog.site.empty() ? wxString()
                                              : wxString::Format(_("%s says:"), wxString::FromUTF8(dialog.site)));
    m_pSite->Show(!dialog.site.empty());
    m_pMessage->SetLabelText(message);
    m_pText->Show(dialog.kind == Kind::Prompt);
    m_pText->ChangeValue(wxString::FromUTF8(dialog.defaultText));
    m_pCancel->Show(dialog.kind != Kind::Alert);
    m_pOk->SetLabel(dialog.kind == Kind::Leave ? _("Leave Page") : wxGetStockLabel(wxID_OK));
    m_pCancel->SetLabel(dialog.kind == Kind::Leave ? _("Stay on Page") : wxGetStockLabel(wxID_CANCEL));
    // The bar takes the focus from its own page only: one typing elsewhere in the window
    // (the keyword box) types on, and a page cannot turn their Enter into its answer.
    wxWindow* focus = wxWindow::FindFocus();
    const bool takeFocus = !focus || focus == GetParent() || GetParent()->IsDescendant(focus);
    Show();
    // The message wraps within the page's width.
    m_pMessage->Wrap(std::max(GetParent()->GetClientSize().x - FromDIP(24), FromDIP(200)));
    Layout();
    GetParent()->SendSizeEvent();
    if (!takeFocus)
        return;
    if (dialog.kind == Kind::Prompt) {
        m_pText->SetFocus();
        m_pText->SelectAll();
    } else {
        m_pOk->SetFocus();
    }
}

void CPageDialog::Close()
{
    if (!IsShown())
        return;
    Hide();
    GetParent()->SendSizeEvent();
}

wxString CPageDialog::GetMessage() const
{
    return IsShown() ? m_pMessage->GetLabelText() : wxString();
}

wxString CPageDialog::GetSite() const
{
    return IsShown() ? m_pSite->GetLabelText() : wxString();
}

void CPageDialog::Reply(bool accepted)
{
    if (IsShown() && m_answer)
        m_answer(accepted, m_pText->GetValue().utf8_string());
}
