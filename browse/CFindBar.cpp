#include "CFindBar.h"

#include <webkit2/webkit2.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr guint32 kOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// The engine selects the match found and paints the others with its bright yellow
// marker. With the focus in the find box the page is not focused, and its selection is
// painted in the theme's faint inactive grey: the one match the person is looking for
// was the hardest to see. While the bar is open the selection is painted in a strong
// orange, as browsers paint the current match, over whatever the page asks for.
constexpr const char* kMatchStyle = "::selection { background-color: #ff9632 !important; color: #000 !important; }";
} // namespace

CFindBar::CFindBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY)
{
    auto* label = new wxStaticText(this, wxID_ANY, _("Find:"));
    m_pText =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(220), -1), wxTE_PROCESS_ENTER);
    auto* previous = new wxButton(this, wxID_BACKWARD, _("Previous"));
    auto* next = new wxButton(this, wxID_FORWARD, _("Next"));
    m_pMatches = new wxStaticText(this, wxID_ANY, wxEmptyString);
    auto* close = new wxButton(this, wxID_CLOSE, _("Close"));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int gap = FromDIP(4);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    row->Add(m_pText, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    row->Add(previous, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, gap);
    row->Add(next, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    row->Add(m_pMatches, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    row->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    SetSizerAndFit(row);
    Hide();

    m_pText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Search(); });
    m_pText->Bind(wxEVT_KEY_DOWN, &CFindBar::OnKeyDown, this);
    previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindPrevious(); });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
}

CFindBar::~CFindBar()
{
    Disconnect();
    if (m_pMatchStyle)
        webkit_user_style_sheet_unref(m_pMatchStyle);
}

void CFindBar::MarkCurrentMatch(bool mark)
{
    if (mark == (m_pMarked != nullptr) || (mark && !m_pView))
        return;
    if (!m_pMatchStyle)
        m_pMatchStyle = webkit_user_style_sheet_new(kMatchStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    if (mark) {
        // Held, since the view may go before the bar does (they go with their page).
        m_pMarked = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(m_pView)));
        webkit_user_content_manager_add_style_sheet(m_pMarked, m_pMatchStyle);
    } else {
        webkit_user_content_manager_remove_style_sheet(m_pMarked, m_pMatchStyle);
        g_object_unref(m_pMarked);
        m_pMarked = nullptr;
    }
}

void CFindBar::Disconnect()
{
    MarkCurrentMatch(false);
    if (m_pFinder) {
        g_signal_handlers_disconnect_by_data(m_pFinder, this);
        g_object_unref(m_pFinder);
    }
    m_pFinder = nullptr;
    m_pView = nullptr;
}

void CFindBar::Attach(WebKitWebView* view)
{
    if (view == m_pView)
        return;
    if (m_pFinder)
        webkit_find_controller_search_finish(m_pFinder);
    Disconnect();
    m_pView = view;
    if (!view)
        return;
    m_pFinder = WEBKIT_FIND_CONTROLLER(g_object_ref(webkit_web_view_get_find_controller(view)));
    g_signal_connect(m_pFinder, "counted-matches", G_CALLBACK(OnCounted), this);
    g_signal_connect(m_pFinder, "found-text", G_CALLBACK(OnFound), this);
    g_signal_connect(m_pFinder, "failed-to-find-text", G_CALLBACK(OnFailed), this);
    if (IsShown()) {
        MarkCurrentMatch(true);
        Search();
    }
}

void CFindBar::Open()
{
    Show();
    MarkCurrentMatch(true);
    GetParent()->Layout();
    GetParent()->SendSizeEvent();
    m_pText->SetFocus();
    m_pText->SelectAll();
}

void CFindBar::Close()
{
    // The engine keeps the found text selected; only its highlighting goes.
    if (m_pFinder)
        webkit_find_controller_search_finish(m_pFinder);
    MarkCurrentMatch(false);
    Hide();
    GetParent()->SendSizeEvent();
    if (m_pView)
        gtk_widget_grab_focus(GTK_WIDGET(m_pView));
}

void CFindBar::Search()
{
    m_count = 0;
    m_current = 0;
    const wxString text = m_pText->GetValue();
    if (!m_pFinder || text.empty()) {
        if (m_pFinder)
            webkit_find_controller_search_finish(m_pFinder);
        m_pMatches->SetLabel(wxEmptyString);
        return;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    webkit_find_controller_count_matches(m_pFinder, utf8.data(), kOptions, G_MAXUINT);
    webkit_find_controller_search(m_pFinder, utf8.data(), kOptions, G_MAXUINT);
}

void CFindBar::FindNext()
{
    if (!m_pFinder || !m_count)
        return;
    webkit_find_controller_search_next(m_pFinder);
    m_current = m_current % m_count + 1;
    ShowCount();
}

void CFindBar::FindPrevious()
{
    if (!m_pFinder || !m_count)
        return;
    webkit_find_controller_search_previous(m_pFinder);
    m_current = m_current <= 1 ? m_count : m_current - 1;
    ShowCount();
}

void CFindBar::ShowCount()
{
    if (!m_count)
        m_pMatches->SetLabel(wxGetTranslation(kNoMatches));
    else
        m_pMatches->SetLabel(wxString::Format(_("%u of %u"), m_current ? m_current : 1, m_count));
}

wxString CFindBar::GetMatchText() const
{
    return m_pMatches->GetLabel();
}

void CFindBar::OnCounted(WebKitFindController*, unsigned count, CFindBar* self)
{
    self->m_count = count;
    if (count && !self->m_current)
        self->m_current = 1;
    self->ShowCount();
}

void CFindBar::OnFound(WebKitFindController*, unsigned count, CFindBar* self)
{
    // Found is said for the first search of a text; "n of m" waits for the count.
    if (!self->m_current)
        self->m_current = 1;
    if (count && !self->m_count) {
        self->m_count = count;
        self->ShowCount();
    }
}

void CFindBar::OnFailed(WebKitFindController*, CFindBar* self)
{
    self->m_count = 0;
    self->m_current = 0;
    self->ShowCount();
}

void CFindBar::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (event.ShiftDown())
            FindPrevious();
        else
            FindNext();
        return;
    case WXK_ESCAPE:
        Close();
        return;
    default:
        event.Skip();
    }
}
