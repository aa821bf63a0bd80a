#pragma once
// The find bar: searches the page in front as the person types, with the engine's find
// controller, and says "n of m" or "No matches". One bar serves the nine pages; the
// sheet moves it to the page in front.

#include <wx/panel.h>
#include <wx/translation.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitFindController WebKitFindController;
typedef struct _WebKitUserStyleSheet WebKitUserStyleSheet;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
class wxStaticText;
class wxTextCtrl;

class CFindBar : public wxPanel {
public:
    static constexpr const char* kNoMatches = wxTRANSLATE("No matches");

    explicit CFindBar(wxWindow* parent);
    ~CFindBar() override;

    // Searches `view` from now on, for the text in the box.
    void Attach(WebKitWebView* view);
    // Shows the bar with the focus in its box, the text selected.
    void Open();
    // Hides the bar; the match found last stays selected in the page.
    void Close();
    void FindNext();
    void FindPrevious();

    wxTextCtrl* GetFindBox() const { return m_pText; }
    wxString GetMatchText() const;

private:
    void Search();
    void Disconnect();
    // The match found stands out while the bar is open (see kMatchStyle).
    void MarkCurrentMatch(bool mark);
    void ShowCount();
    void OnKeyDown(wxKeyEvent& event);
    static void OnCounted(WebKitFindController*, unsigned count, CFindBar* self);
    static void OnFound(WebKitFindController*, unsigned count, CFindBar* self);
    static void OnFailed(WebKitFindController*, CFindBar* self);

    wxTextCtrl* m_pText = nullptr;
    wxStaticText* m_pMatches = nullptr;
    WebKitWebView* m_pView = nullptr;
    WebKitFindController* m_pFinder = nullptr;
    WebKitUserStyleSheet* m_pMatchStyle = nullptr;
    WebKitUserContentManager* m_pMarked = nullptr; // the view's, while it has m_pMatchStyle
    unsigned m_count = 0;                          // matches in the page
    unsigned m_current = 0;                        // the one selected, from 1; 0 when none
};
