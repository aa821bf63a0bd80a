#pragma once
// View, Watched Searches...: each watched search with its site and the number of its new
// listings; from here a search is opened or no longer watched. The list follows the
// checks while it is open.

#include "WatchedSearch.h"

#include <wx/dialog.h>

#include <optional>
#include <vector>

class CWatcher;
class wxButton;
class wxListCtrl;

class CWatchDialog : public wxDialog {
public:
    CWatchDialog(wxWindow* parent, CWatcher& watcher);
    ~CWatchDialog() override;

    // The search to open once the dialog has closed, if the person chose one.
    const std::optional<vendrake::WatchedSearch>& GetChosen() const { return m_chosen; }

    static constexpr const char* kListName = "watched-searches";

private:
    void Fill();
    std::optional<vendrake::WatchedSearch> Selected() const;

    CWatcher& m_watcher;
    std::vector<vendrake::WatchedSearch> m_rows;
    wxListCtrl* m_pList = nullptr;
    std::optional<vendrake::WatchedSearch> m_chosen;
};
