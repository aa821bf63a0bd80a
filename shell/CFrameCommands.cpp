#include "CFrameCommands.h"

#include "AddressSets.h"
#include "CAboutDlg.h"
#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CFindBar.h"
#include "IMainWindow.h"
#include "CSearchMemory.h"
#include "CStatusBar.h"
#include "CTabCommands.h"
#include "CVendrakeView.h"
#include "CWatchDialog.h"
#include "CWatcher.h"
#include "DefaultBrowser.h"
#include "Ids.h"
#include "SiteTable.h"
#include "WatchedSearch.h"

#include <webkit2/webkit2.h>
#include <wx/weakref.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// The View menu's choice of the addresses a search requests.
constexpr std::pair<int, vendrake::AddressSet> kAddressSetCommands[] = {
    {ID_VIEW_ADDRESSES_CURRENT, vendrake::AddressSet::Current},
    {ID_VIEW_ADDRESSES_CLASSIC, vendrake::AddressSet::Classic},
};

vendrake::AddressSet AddressSetOf(int id)
{
    for (const auto& [command, set] : kAddressSetCommands)
        if (command == id)
            return set;
    return vendrake::kDefaultAddressSet;
}

} // namespace

CFrameCommands::CFrameCommands(IMainWindow& frame, CVendrakeView& view, CStatusBar& statusBar, CSearchMemory& searches,
                               CTabCommands& tabs)
    : m_frame(frame)
    , m_view(view)
    , m_statusBar(statusBar)
    , m_searches(searches)
    , m_tabs(tabs)
{
}

void CFrameCommands::ChooseTabs(const wxCommandEvent&)
{
    m_tabs.ChooseTabs();
}

void CFrameCommands::CompareSites(const wxCommandEvent&)
{
    m_tabs.ToggleCompare();
}

void CFrameCommands::Comparing(wxUpdateUIEvent& event) const
{
    event.Check(m_tabs.Comparing());
}

void CFrameCommands::CanWatch(wxUpdateUIEvent& event) const
{
    const vendrake::SearchInput input = m_view.GetSearchInput();
    event.Enable(input.site && vendrake::MakeWatchedSearch(std::size_t(*input.site), input.keywordText));
}

void CFrameCommands::WatchSearch(const wxCommandEvent&)
{
    const vendrake::SearchInput input = m_view.GetSearchInput();
    const auto search =
        input.site ? vendrake::MakeWatchedSearch(std::size_t(*input.site), input.keywordText) : std::nullopt;
    if (!search)
        return;
    const bool added = m_frame.GetWatcher().Watch(*search);
    m_statusBar.ShowNotice(wxString::Format(wxGetTranslation(added ? kWatching : kWatchedAlready),
                                            wxString::FromUTF8(search->keywords),
                                            wxGetTranslation(vendrake::g_sites[search->site].pszCountry)));
}

void CFrameCommands::WatchedSearches(const wxCommandEvent&)
{
    CWatchDialog dialog(&m_frame.Window(), m_frame.GetWatcher());
    dialog.ShowModal();
    if (const auto& chosen = dialog.GetChosen())
        m_frame.GetWatcher().Open(*chosen);
}

void CFrameCommands::FileNew(const wxCommandEvent&)
{
    m_frame.NewDocument();
}

void CFrameCommands::FileOpen(const wxCommandEvent&)
{
    wxFileDialog dialog(&m_frame.Window(), _("Open"), wxEmptyString, wxEmptyString, _("All Files (*.*)|*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        m_frame.OpenDocument(dialog.GetPath(), nullptr);
}

void CFrameCommands::FileSave(const wxCommandEvent&)
{
    // The document has no content, so Save writes nothing, least of all over a file
    // that File Open opened.
    m_statusBar.ShowNotice(_("Nothing to save."));
}

void CFrameCommands::FilePrint(const wxCommandEvent&)
{
    m_view.GetSheet()->PrintActivePage();
}

void CFrameCommands::AppExit(const wxCommandEvent&)
{
    m_frame.Window().Close();
}

void CFrameCommands::AppAbout(const wxCommandEvent&)
{
    CAboutDlg dialog(&m_frame.Window());
    dialog.ShowModal();
}

void CFrameCommands::NextTab(const wxCommandEvent&)
{
    m_view.GetSheet()->AdvanceSelection(true);
}

void CFrameCommands::PreviousTab(const wxCommandEvent&)
{
    m_view.GetSheet()->AdvanceSelection(false);
}

void CFrameCommands::GoTab(const wxCommandEvent& event)
{
    // Alt+1 is the first tab.
    if (size_t(event.GetInt()) < m_view.GetSheet()->GetPageCount())
        m_view.GetSheet()->SetSelection(size_t(event.GetInt()));
}

void CFrameCommands::FocusKeywords(const wxCommandEvent&)
{
    m_view.GetKeywordBox()->SetFocus();
    m_view.GetKeywordBox()->SelectAll();
}

void CFrameCommands::Find(const wxCommandEvent&)
{
    m_view.GetSheet()->OpenFindBar();
}

void CFrameCommands::FindNext(const wxCommandEvent&)
{
    m_view.GetSheet()->GetFindBar()->FindNext();
}

void CFrameCommands::FindPrevious(const wxCommandEvent&)
{
    m_view.GetSheet()->GetFindBar()->FindPrevious();
}

void CFrameCommands::ZoomIn(const wxCommandEvent&)
{
    m_view.GetSheet()->Zoom(+1);
}

void CFrameCommands::ZoomOut(const wxCommandEvent&)
{
    m_view.GetSheet()->Zoom(-1);
}

void CFrameCommands::ZoomReset(const wxCommandEvent&)
{
    m_view.GetSheet()->Zoom(0);
}

void CFrameCommands::ChooseAddresses(const wxCommandEvent& event)
{
    m_view.GetSheet()->SetAddressSet(AddressSetOf(event.GetId()));
}

void CFrameCommands::ToggleToolBar(const wxCommandEvent&)
{
    m_frame.ShowToolBar(!m_frame.ToolBarShown());
}

void CFrameCommands::ToggleStatusBar(const wxCommandEvent&)
{
    m_statusBar.Show(!m_statusBar.IsShown());
    m_frame.Relayout();
}

void CFrameCommands::OpenInBrowser(const wxCommandEvent&)
{
    const std::string address = FrontPageAddress();
    if (address.empty())
        return;
    // The browser may fail after it has been started, when this window may be gone.
    vendrake::OpenInDefaultBrowser(address, [bar = wxWeakRef<CStatusBar>(&m_statusBar)](const std::string& why) {
        if (bar)
            bar->ShowNotice(wxString::Format(_("Cannot open the browser: %s"), wxString::FromUTF8(why)));
    });
}

void CFrameCommands::CopyPageAddress(const wxCommandEvent&)
{
    const std::string address = FrontPageAddress();
    wxClipboardLocker clipboard;
    if (address.empty() || !clipboard)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(address)));
    m_statusBar.ShowNotice(wxGetTranslation(kAddressCopied));
}

void CFrameCommands::ClearSearchHistory(const wxCommandEvent&)
{
    wxMessageDialog question(&m_frame.Window(), wxGetTranslation(kClearHistoryQuestion), "Vendrake",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    // Alt+L: Alt+C is Cancel's.
    question.SetYesNoLabels(_("C&lear"), wxID_CANCEL);
    if (question.ShowModal() != wxID_YES)
        return;
    m_searches.ClearHistory();
    m_view.OfferKeywords({});
    // Gone from the settings file at once, not only when the window closes.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        m_frame.SaveWorkspace(*config);
}

void CFrameCommands::FindBarShown(wxUpdateUIEvent& event) const
{
    const CFindBar* bar = m_view.GetSheet()->GetFindBar();
    event.Enable(bar && bar->IsShown());
}

void CFrameCommands::AddressesChosen(wxUpdateUIEvent& event) const
{
    event.Check(m_view.GetSheet()->GetAddressSet() == AddressSetOf(event.GetId()));
}

void CFrameCommands::ToolBarShown(wxUpdateUIEvent& event) const
{
    event.Check(m_frame.ToolBarShown());
}

void CFrameCommands::StatusBarShown(wxUpdateUIEvent& event) const
{
    event.Check(m_statusBar.IsShown());
}

void CFrameCommands::WebPageInFront(wxUpdateUIEvent& event) const
{
    event.Enable(!FrontPageAddress().empty());
}

void CFrameCommands::HasHistory(wxUpdateUIEvent& event) const
{
    event.Enable(m_searches.HasHistory());
}

void CFrameCommands::NotCarriedOut(wxUpdateUIEvent& event) const
{
    event.Enable(false);
}

std::string CFrameCommands::FrontPageAddress() const
{
    const CBrowserBasePg* page = m_view.GetSheet()->GetActivePage();
    const char* uri = page ? webkit_web_view_get_uri(page->Browser().GetWebView()) : nullptr;
    return uri && CExplorer1::IsWebAddress(uri) ? uri : "";
}
