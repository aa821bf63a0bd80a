#include "CCompareDialog.h"

#include "AccessibleName.h"
#include "AddressSets.h"
#include "CompareSites.h"
#include "SiteTable.h"
#include "Translate.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CCompareDialog::CCompareDialog(wxWindow* parent, const std::vector<std::size_t>& ticked)
    : wxDialog(parent, wxID_ANY, _("Compare Sites"))
{
    wxArrayString names;
    for (std::size_t site = 0; site < vendrake::g_sites.size(); ++site)
        if (vendrake::SiteOperates(vendrake::g_sites[site].pszDomain)) {
            m_rows.push_back(site);
            names.Add(wxString::FromUTF8(vendrake::CompareTabTitle(site, vendrake::Tr)));
        }
    auto* label = new wxStaticText(this, wxID_ANY,
                                   wxString::Format(_("&Sites to search side by side (%zu to %zu):"),
                                                    vendrake::kMinCompareSites, vendrake::kMaxCompareSites));
    m_pSites = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(-1, 300)), names);
    m_pSites->SetName(kSitesName);
    vendrake::LabelForControl(*label, *m_pSites);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (std::find(ticked.begin(), ticked.end(), m_rows[i]) != ticked.end())
            m_pSites->Check(unsigned(i));
    m_pSites->SetSelection(0);
    m_pCount = new wxStaticText(this, wxID_ANY, wxEmptyString);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  _("Each tab shows items in its site's country, lowest price + "
                                    "shipping first."));

    const int gap = FromDIP(12);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(m_pSites, 1, wxEXPAND | wxALL, gap);
    column->Add(m_pCount, 0, wxLEFT | wxRIGHT, gap);
    column->Add(note, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(column);

    m_pSites->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { UpdateCount(); });
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            const std::size_t count = GetSites().size();
            event.Enable(count >= vendrake::kMinCompareSites && count <= vendrake::kMaxCompareSites);
        },
        wxID_OK);
    UpdateCount();
    CentreOnParent();
}

void CCompareDialog::UpdateCount()
{
    m_pCount->SetLabel(wxString::Format(_("Sites ticked: %zu"), GetSites().size()));
}

std::vector<std::size_t> CCompareDialog::GetSites() const
{
    std::vector<std::size_t> sites;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_pSites->IsChecked(unsigned(i)))
            sites.push_back(m_rows[i]);
    return sites;
}
