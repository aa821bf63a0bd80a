#pragma once
// View, Tabs...: which of the nine services show as tabs and in which order (at least
// one stays), and the searches of the person's own, each a title and an address
// template. Nothing changes until OK.

#include "SheetTabs.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckListBox;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CTabsDialog : public wxDialog {
public:
    CTabsDialog(wxWindow* parent, const SheetTabs& tabs);

    // The choice as it stands in the dialog: services and own searches; the rest of
    // `tabs` as it was given.
    SheetTabs GetTabs() const;

    // Names of the controls, for those that look them up.
    static constexpr const char* kServicesName = "services";
    static constexpr const char* kSearchesName = "searches";
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kAddressName = "address";
    static constexpr const char* kProblemName = "problem";

private:
    void OnChecked(int index);
    void Move(int step);
    void OnAdd();
    void OnRemove();
    void ShowProblem(const wxString& text);
    void FillSearches();

    SheetTabs m_tabs;
    std::vector<vendrake::Service> m_order; // the list's rows, in their order
    wxCheckListBox* m_pServices = nullptr;
    wxButton* m_pUp = nullptr;
    wxButton* m_pDown = nullptr;
    wxListBox* m_pSearches = nullptr;
    wxButton* m_pRemove = nullptr;
    wxTextCtrl* m_pTitle = nullptr;
    wxTextCtrl* m_pAddress = nullptr;
    wxStaticText* m_pProblem = nullptr;
};
