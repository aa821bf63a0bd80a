#pragma once
// The main window's status bar: the message pane, with its notices, prompts and link
// addresses, the pages' zoom, and the lock-key panes, which follow the keyboard. The toolkit draws it
// itself, so screen readers would find only an empty panel; it tells them what it says, as
// a status bar whose name is its text.

#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/translation.h>

class wxCommandEvent;

class CStatusBar : public wxStatusBar {
public:
    enum Pane { PaneMessage, PaneZoom, PaneCaps, PaneNum, PaneScroll, PaneCount };
    // The prompt shown in the message pane at idle.
    static constexpr const char* kIdleMessage = wxTRANSLATE("Ready");
    // How long a notice stays in the message pane.
    static constexpr int kNoticeTime = 6000; // milliseconds

    // With its PaneCount panes, saying kIdleMessage and which locks are on.
    CStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~CStatusBar() override;

    // Says `text` until kNoticeTime has passed, then kIdleMessage, unless something else
    // was said since.
    void ShowNotice(const wxString& text);
    // Says a command's prompt while it is pointed at, in place of any notice.
    void ShowPrompt(const wxString& prompt);
    // What a page has to say (EVT_VENDRAKE_STATUS): the address of a hovered link, "" once
    // the pointer left it, or a notice.
    void OnPageStatus(wxCommandEvent& event);
    // Gives the pane back when it shows a link: its page went behind another, and the
    // engine never says that the pointer left a page it no longer shows.
    void ForgetLink();
    // The pages' zoom (EVT_VENDRAKE_ZOOM), in its pane while it is not 100%.
    void OnZoom(wxCommandEvent& event);

protected:
    void DoUpdateStatusText(int number) override;

private:
    void UpdateLockIndicators();

    wxTimer m_noticeTimer;
    wxString m_shownLink; // the link address the message pane shows, if it does
    unsigned long m_keymapHandler = 0;
};
