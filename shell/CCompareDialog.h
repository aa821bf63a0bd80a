#pragma once
// View, Compare Sites...: ticks two to nine of the national sites eBay still runs; OK
// is offered only for a list of that size.

#include <wx/dialog.h>

#include <cstddef>
#include <vector>

class wxCheckListBox;
class wxStaticText;

class CCompareDialog : public wxDialog {
public:
    // `ticked`: the sites ticked at first (indexes into g_sites).
    CCompareDialog(wxWindow* parent, const std::vector<std::size_t>& ticked);

    // The ticked sites, in the order of the site list.
    std::vector<std::size_t> GetSites() const;

    static constexpr const char* kSitesName = "sites";

private:
    void UpdateCount();

    std::vector<std::size_t> m_rows; // the list's sites
    wxCheckListBox* m_pSites = nullptr;
    wxStaticText* m_pCount = nullptr;
};
