#pragma once
// The marks a tab of the result sheet shows: a picture beside its title while its page
// loads (a small blue ring) or once it failed to (a red disc with a white "!", whose
// tooltip says why), and "! " in front of its title while a dialog the page opened
// behind other tabs is unseen. The sheet says which tab shows what; this draws it.

#include <wx/string.h>

#include <cstddef>
#include <string>

class wxNotebook;

class CTabMarks {
public:
    enum class Mark { None, Busy, Failed };
    // The mark a tab gets in front of its title while a dismissed dialog is unseen.
    static constexpr const char* kDialogMark = "! ";
    // Pixels between a mark and the tab's title.
    static constexpr int kMarkGap = 4;

    // Gives `tabs` the pictures; `tabs` is created and outlives the marks.
    explicit CTabMarks(wxNotebook& tabs);

    // Shows `mark` beside the title of tab `tab`, and `tip` as its tooltip ("" for none).
    void Show(std::size_t tab, Mark mark, const std::string& tip = {});
    Mark Shown(std::size_t tab) const;
    std::string Tip(std::size_t tab) const;
    // Shows `title` on tab `tab`, with the dialog mark in front of it when `dialogMark`.
    void ShowTitle(std::size_t tab, const wxString& title, bool dialogMark);

private:
    // What a screen reader says of tab `tab`: its title, and its mark in words; the
    // tooltip as its description.
    void NameForScreenReaders(std::size_t tab);

    wxNotebook& m_tabs;
};
