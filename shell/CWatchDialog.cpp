#include "CWatchDialog.h"

#include "AccessibleName.h"
#include "CWatcher.h"
#include "SiteTable.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
enum { ID_OPEN = wxID_HIGHEST + 1, ID_STOP };
}

CWatchDialog::CWatchDialog(wxWindow* parent, CWatcher& watcher)
    : wxDialog(parent, wxID_ANY, _("Watched Searches"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_watcher(watcher)
{
    auto* label = new wxStaticText(this, wxID_ANY, _("&Searches checked for new listings:"));
    m_pList =
        new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(480, 240)), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_pList->SetName(kListName);
    vendrake::LabelForControl(*label, *m_pList);
    m_pList->AppendColumn(_("Keywords"), wxLIST_FORMAT_LEFT, FromDIP(240));
    m_pList->AppendColumn(_("Site"), wxLIST_FORMAT_LEFT, FromDIP(140));
    m_pList->AppendColumn(_("New"), wxLIST_FORMAT_RIGHT, FromDIP(80));
    auto* open = new wxButton(this, ID_OPEN, _("&Open"));
    auto* stop = new wxButton(this, ID_STOP, _("S&top Watching"));
    auto* note = new wxStaticText(this, wxID_ANY, _("Use View, Watch This Search to add the search in the window."));

    const int gap = FromDIP(12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(open, 0, wxRIGHT, gap / 2);
    buttons->Add(stop, 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CLOSE), 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(m_pList, 1, wxEXPAND | wxALL, gap);
    column->Add(note, 0, wxLEFT | wxRIGHT, gap);
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(column);
    SetEscapeId(wxID_CLOSE);

    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_chosen = Selected();
            EndModal(wxID_OK);
        },
        ID_OPEN);
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        m_chosen = Selected();
        EndModal(wxID_OK);
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (const auto search = Selected())
                m_watcher.StopWatching(*search);
        },
        ID_STOP);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(Selected().has_value()); }, ID_OPEN, ID_STOP);

    Fill();
    if (!m_rows.empty())
        m_pList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_watcher.SetChanged([this] { Fill(); });
    m_pList->SetFocus();
    CentreOnParent();
}

CWatchDialog::~CWatchDialog()
{
    m_watcher.SetChanged(nullptr);
}

void CWatchDialog::Fill()
{
    // The selection stays on its search while the list changes around it.
    const auto selected = Selected();
    m_rows = m_watcher.Searches();
    m_pList->DeleteAllItems();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const long row = m_pList->InsertItem(long(i), wxString::FromUTF8(m_rows[i].keywords));
        m_pList->SetItem(row, 1, wxGetTranslation(vendrake::g_sites[m_rows[i].site].pszCountry));
        m_pList->SetItem(row, 2, wxString::Format("%zu", m_watcher.NewCount(m_rows[i])));
        if (selected == m_rows[i])
            m_pList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

std::optional<vendrake::WatchedSearch> CWatchDialog::Selected() const
{
    const long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[std::size_t(row)];
}
