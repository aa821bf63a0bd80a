#pragma once
// The commands that choose the sheet's tabs, and what the settings keep of them: View,
// Tabs... (the services shown, their order, searches of one's own) and View, Compare
// Sites (one tab per ticked site in place of the services, and back in one click).

#include "SheetTabs.h"

#include <cstddef>
#include <string>
#include <vector>

class CBrowserSheet;
class wxConfigBase;
class wxFrame;

class CTabCommands {
public:
    CTabCommands(wxFrame& frame, CBrowserSheet& sheet);

    // Reads the choice and shows its tabs, the one that was in front in front. A damaged
    // value is replaced by its default, with one line on standard error.
    void Load(const wxConfigBase& config);
    // Writes it back, replacing what was stored before. Does not flush.
    void Save(wxConfigBase& config) const;

    // Shows one tab per site of `sites` (a list ParseCompareSites accepts) and remembers
    // them; the last search is searched there again unless another is to follow.
    void Compare(const std::vector<std::size_t>& sites, bool searchAgain = true);
    // Back to the services and searches of one's own; the last search is searched there
    // again unless another is to follow.
    void ShowServices(bool searchAgain = true);
    bool Comparing() const;

    // View, Tabs...: the dialog, and its choice shown and kept.
    void ChooseTabs();
    // View, Compare Sites: the sites dialog, or back to the services while comparing.
    void ToggleCompare();

private:
    wxFrame& m_frame;
    CBrowserSheet& m_sheet;
    SheetTabs m_services;                    // the tabs outside comparing
    std::vector<std::size_t> m_compareSites; // the sites last ticked
};
