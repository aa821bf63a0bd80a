#include "CTabsDialog.h"

#include "AccessibleName.h"
#include "SearchServices.h"
#include "TemplateSearch.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

wxString SearchRow(const vendrake::TemplateSearch& search)
{
    return wxString::FromUTF8(search.title) + " \u2014 " + wxString::FromUTF8(search.address);
}

// How many rows of each list show before it scrolls.
constexpr int kServiceRowsShown = 5;
constexpr int kSearchRowsShown = 3;

// The height of a list's row: its text with the toolkit's padding round it.
int RowHeight(const wxWindow& list)
{
    return list.GetCharHeight() + list.FromDIP(12);
}

// A label whose mnemonic goes to `control`, which it names for screen readers too.
wxStaticText* Label(wxWindow* parent, const wxString& text, wxWindow& control)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    vendrake::LabelForControl(*label, control);
    return label;
}

} // namespace

CTabsDialog::CTabsDialog(wxWindow* parent, const SheetTabs& tabs)
    : wxDialog(parent, wxID_ANY, _("Tabs"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_tabs(tabs)
{
    // The shown services first, in their order, then the hidden ones in tab order.
    m_order = tabs.services;
    for (const vendrake::Service service : vendrake::AllServices())
        if (std::find(m_order.begin(), m_order.end(), service) == m_order.end())
            m_order.push_back(service);
    wxArrayString titles;
    for (const vendrake::Service service : m_order)
        titles.Add(wxGetTranslation(vendrake::GetService(service).pszTitle));

    m_pServices = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, titles);
    m_pServices->SetName(kServicesName);
    for (size_t i = 0; i < tabs.services.size(); ++i)
        m_pServices->Check(unsigned(i));
    m_pServices->SetSelection(0);
    m_pUp = new wxButton(this, wxID_UP, _("Move &Up"));
    m_pDown = new wxButton(this, wxID_DOWN, _("Move &Down"));

    m_pSearches = new wxListBox(this, wxID_ANY);
    m_pSearches->SetName(kSearchesName);
    m_pRemove = new wxButton(this, wxID_REMOVE, _("&Remove"));
    m_pTitle = new wxTextCtrl(this, wxID_ANY);
    m_pTitle->SetName(kTitleName);
    m_pAddress = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(420, -1)));
    m_pAddress->SetName(kAddressName);
    m_pAddress->SetHint("https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1&LH_Complete=1");
    auto* add = new wxButton(this, wxID_ADD, _("&Add"));
    m_pProblem = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pProblem->SetName(kProblemName);
    FillSearches();

    // Made before the labels: the toolkit would tie a label's mnemonic to the next
    // control made after it.
    wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    auto* servicesLabel = Label(this, _("&Services shown as tabs, in this order:"), *m_pServices);
    auto* searchesLabel = Label(this, _("Searches of &your own, after the services:"), *m_pSearches);
    auto* titleLabel = Label(this, _("&Title:"), *m_pTitle);
    auto* addressLabel = Label(this, _("Address te&mplate ({keywords} and {domain} are filled in):"), *m_pAddress);
    vendrake::NameForScreenReaders(*m_pProblem, _("Problem"));

    const int gap = FromDIP(6);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    moves->Add(m_pUp, 0, wxEXPAND | wxBOTTOM, gap);
    moves->Add(m_pDown, 0, wxEXPAND);
    auto* services = new wxBoxSizer(wxHORIZONTAL);
    services->Add(m_pServices, 1, wxEXPAND | wxRIGHT, gap);
    services->Add(moves);
    auto* searches = new wxBoxSizer(wxHORIZONTAL);
    searches->Add(m_pSearches, 1, wxEXPAND | wxRIGHT, gap);
    searches->Add(m_pRemove);
    // The address's long label stands above its field, not beside it.
    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(titleLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    title->Add(m_pTitle, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(servicesLabel, 0, wxLEFT | wxRIGHT | wxTOP, 2 * gap);
    column->Add(services, 1, wxEXPAND | wxALL, 2 * gap);
    column->Add(searchesLabel, 0, wxLEFT | wxRIGHT, 2 * gap);
    column->Add(searches, 1, wxEXPAND | wxALL, 2 * gap);
    column->Add(title, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * gap);
    column->Add(addressLabel, 0, wxLEFT | wxRIGHT | wxTOP, 2 * gap);
    column->Add(m_pAddress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * gap);
    column->Add(add, 0, wxALIGN_RIGHT | wxALL, 2 * gap);
    column->Add(m_pProblem, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * gap);
    column->Add(buttons, 0, wxEXPAND | wxALL, 2 * gap);
    // The lists show a few rows and scroll, so that the dialog fits a small screen; a
    // larger dialog gives them its room.
    m_pServices->SetInitialSize(wxSize(-1, kServiceRowsShown * RowHeight(*m_pServices)));
    m_pSearches->SetInitialSize(wxSize(-1, kSearchRowsShown * RowHeight(*m_pSearches)));
    SetSizerAndFit(column);
    // Never larger than the screen, large fonts or not: the lists give up their room.
    const wxRect screen = wxDisplay(this).GetClientArea();
    const wxSize fitted = GetSize();
    if (fitted.x > screen.width || fitted.y > screen.height) {
        SetMinSize(wxDefaultSize);
        SetSize(std::min(fitted.x, screen.width), std::min(fitted.y, screen.height));
    }

    m_pServices->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) { OnChecked(event.GetInt()); });
    m_pUp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(-1); });
    m_pDown->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Move(+1); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    m_pUp->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_pServices->GetSelection() > 0); });
    m_pDown->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int row = m_pServices->GetSelection();
        event.Enable(row != wxNOT_FOUND && unsigned(row) + 1 < m_pServices->GetCount());
    });
    m_pRemove->Bind(wxEVT_UPDATE_UI,
                    [this](wxUpdateUIEvent& event) { event.Enable(m_pSearches->GetSelection() != wxNOT_FOUND); });
    CentreOnParent();
}

void CTabsDialog::OnChecked(int index)
{
    for (unsigned i = 0; i < m_pServices->GetCount(); ++i)
        if (m_pServices->IsChecked(i)) {
            ShowProblem(wxString());
            return;
        }
    // The last one stays: a search with no tab would show nothing.
    m_pServices->Check(unsigned(index));
    ShowProblem(_("At least one service stays shown."));
}

void CTabsDialog::Move(int step)
{
    const int row = m_pServices->GetSelection();
    const int to = row + step;
    if (row == wxNOT_FOUND || to < 0 || unsigned(to) >= m_pServices->GetCount())
        return;
    const bool rowChecked = m_pServices->IsChecked(unsigned(row));
    const bool toChecked = m_pServices->IsChecked(unsigned(to));
    std::swap(m_order[size_t(row)], m_order[size_t(to)]);
    m_pServices->SetString(unsigned(row), wxGetTranslation(vendrake::GetService(m_order[size_t(row)]).pszTitle));
    m_pServices->SetString(unsigned(to), wxGetTranslation(vendrake::GetService(m_order[size_t(to)]).pszTitle));
    m_pServices->Check(unsigned(row), toChecked);
    m_pServices->Check(unsigned(to), rowChecked);
    m_pServices->SetSelection(to);
}

void CTabsDialog::OnAdd()
{
    const std::string title = m_pTitle->GetValue().utf8_string();
    const std::string address = m_pAddress->GetValue().utf8_string();
    if (m_tabs.searches.size() >= vendrake::kMaxTemplateSearches)
        return ShowProblem(
            wxString::Format(_("At most %zu searches of your own can be shown."), vendrake::kMaxTemplateSearches));
    if (const char* problem = vendrake::CheckTemplateTitle(title))
        return ShowProblem(wxGetTranslation(problem));
    if (const char* problem = vendrake::CheckTemplateTitleFree(m_tabs.searches, title))
        return ShowProblem(wxGetTranslation(problem));
    if (const char* problem = vendrake::CheckTemplateAddress(address))
        return ShowProblem(wxGetTranslation(problem));
    m_tabs.searches.push_back({title, address});
    FillSearches();
    m_pSearches->SetSelection(int(m_tabs.searches.size() - 1));
    m_pTitle->Clear();
    m_pAddress->Clear();
    ShowProblem(wxString());
}

void CTabsDialog::OnRemove()
{
    const int row = m_pSearches->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    m_tabs.searches.erase(m_tabs.searches.begin() + row);
    FillSearches();
}

void CTabsDialog::FillSearches()
{
    m_pSearches->Clear();
    for (const vendrake::TemplateSearch& search : m_tabs.searches)
        m_pSearches->Append(SearchRow(search));
}

void CTabsDialog::ShowProblem(const wxString& text)
{
    m_pProblem->SetLabel(text);
    Layout();
}

SheetTabs CTabsDialog::GetTabs() const
{
    SheetTabs tabs = m_tabs;
    tabs.services.clear();
    for (unsigned i = 0; i < m_pServices->GetCount(); ++i)
        if (m_pServices->IsChecked(i))
            tabs.services.push_back(m_order[i]);
    return tabs;
}
