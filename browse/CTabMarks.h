#pragma once
// The marks a tab of the result sheet shows: a picture beside its title while its page
// loads (a small blue ring) or once it failed to (a red disc with a white "!", whose
// tooltip says why), and "! " in front of its title while a dialog the page opened
// behind other tabs is unseen. The sheet says which tab shows what; this draws it.
//
// A mark widens its tab. So that the tabs do not move under the pointer each time a page
// of a search comes, every tab keeps a mark's room from the search until the last of its
// pages has come, or for kRoomHold at most; then the tabs without a mark close up
// together. The room may push the last tabs behind the strip's arrows, so a page that
// takes long does not hold it.

#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class wxNotebook;

class CTabMarks {
public:
    enum class Mark { None, Busy, Failed };
    // The mark a tab gets in front of its title while a dismissed dialog is unseen.
    static constexpr const char* kDialogMark = "! ";
    // Pixels between a mark and the tab's title.
    static constexpr int kMarkGap = 4;
    // How long after a search the tabs keep their marks' room at most.
    static constexpr std::chrono::seconds kRoomHold{5};

    // Gives `tabs` the pictures; `tabs` is created and outlives the marks.
    explicit CTabMarks(wxNotebook& tabs);

    // A search begins: every tab keeps a mark's room until its page has come.
    void ExpectLoads();
    // The tabs are gone: no page is expected any more.
    void Forget();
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
    // Whether some tab's page is still to come.
    bool PagesToCome() const;
    // The tabs without a mark give up its room.
    void CloseUp();

    wxNotebook& m_tabs;
    // The tabs whose page a search asked for and that have not loaded it yet.
    std::vector<bool> m_expected;
    // Runs while the tabs keep their marks' room, until when they keep it at most.
    wxTimer m_holdEnds;
};
