#pragma once
// The earlier keywords the keyword box offers as the person types, in the toolkit's
// completion list. Moving through the list with the arrow keys puts the keywords in the
// box, as browsers do; Delete (or Shift+Delete) there forgets them.

#include <wx/arrstr.h>

#include <functional>
#include <string>

class wxKeyEvent;
class wxTextCtrl;
typedef struct _GtkEntryCompletion GtkEntryCompletion;
typedef struct _GtkTreeModel GtkTreeModel;
typedef struct _GtkTreeIter GtkTreeIter;

class CKeywordOffer {
public:
    using Forget = std::function<void(const std::string& keywords)>;

    // Offers on `box`; `forget` hears of the keywords the person deleted from the list.
    CKeywordOffer(wxTextCtrl* box, Forget forget);

    // The keywords offered from now on, newest first.
    void Offer(const wxArrayString& keywords);

private:
    void OnKeyDown(wxKeyEvent& event);
    // Whether the list of keywords is on the screen.
    bool ListShown() const;
    // The keywords the box offers now.
    wxArrayString Offered() const;
    // Takes a key the list would keep from the box or the window; true when it did.
    bool TakeFromList(const wxKeyEvent& event);
    static int OnCursorOnMatch(GtkEntryCompletion*, GtkTreeModel* model, GtkTreeIter* row, CKeywordOffer* self);

    wxTextCtrl* m_pBox;
    Forget m_forget;
    std::string m_strChosen; // the keywords the list's cursor is on, shown in the box
    std::string m_strTyped;  // what the person had typed before moving into the list
};
