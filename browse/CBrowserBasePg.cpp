#include "CBrowserBasePg.h"

#include "BrowseEvents.h"
#include "CPageDialog.h"
#include "EventLog.h"
#include "WebContext.h"

#include <gtk/gtk.h>
#include <wx/infobar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_VENDRAKE_STATUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_PAGE_LOADING, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_STOP_UNRESPONSIVE, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_DIALOG_DISMISSED, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_PRINT_ENDED, wxCommandEvent);

namespace {
// Page layout in dialog units of the page's font.
const wxPoint kDescriptionPos(3, 4);
const wxSize kDescriptionSize(470, 8);
const wxPoint kBrowserPos(0, 16);

// Blue that stays readable on the dark theme's page background.
const wxColour kDescriptionColour(0x33, 0x99, 0xFF);
} // namespace

namespace {
// Gives every button inside `widget` without a label of its own (a picture) the name
// `name` for screen readers, which otherwise call it only "button".
void NameUnlabelledButtons(GtkWidget* widget, const wxString& name)
{
    if (GTK_IS_BUTTON(widget) && !gtk_button_get_label(GTK_BUTTON(widget)))
        atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer text) { NameUnlabelledButtons(child, *static_cast<const wxString*>(text)); },
            const_cast<wxString*>(&name));
}
} // namespace

CBrowserBasePg::CBrowserBasePg(const wxString& title)
    : m_strTitle(title)
{
}

bool CBrowserBasePg::Create(wxWindow* parent, std::shared_ptr<CWebProcessGroup> group)
{
    if (!wxPanel::Create(parent, wxID_ANY))
        return false;
    m_pDescription = new wxStaticText(this, IDC_DESCRIPTION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE | wxALIGN_LEFT | wxST_ELLIPSIZE_END);
    // As written: an "&" in an address or in a search of one's own is text, not a mnemonic.
    m_pDescription->SetLabelText(m_strDescription);
    m_pDescription->SetForegroundColour(kDescriptionColour);

    // Shown above the browser while the web process does not answer.
    m_pNotResponding = new wxInfoBar(this);
    m_pNotResponding->AddButton(wxID_STOP, _("Stop the page"));
    // The toolkit's bar has a close button of its own, a picture without a name.
    NameUnlabelledButtons(m_pNotResponding->GetHandle(), _("Close"));
    m_pNotResponding->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStopNotResponding(); }, wxID_STOP);

    // Shown above the browser while the page waits for an answer to its question.
    m_pQuestion = new CPageDialog(
        this, [this](bool accepted, const std::string& text) { m_browser.AnswerDialog(accepted, text); });

    m_browser.Create(this, std::move(group));
    m_browser.GetWindow()->SetId(IDC_EXPLORER1);
    CreateLayout();
    CExplorer1::Events events;
    events.commandStateChange = [this](long command, bool enable) { CommandStateChangeExplorer1(command, enable); };
    events.loadingChanged = [this](bool loading) {
        wxCommandEvent event(EVT_VENDRAKE_PAGE_LOADING);
        event.SetEventObject(this);
        event.SetInt(loading ? 1 : 0);
        ProcessWindowEvent(event);
    };
    events.loadFinished = [this](const std::string& uri) {
        OnPageLoaded(uri);
        if (!vendrake::eventlog::Enabled())
            return;
        if (uri == vendrake::StartPageAddress())
            vendrake::eventlog::Write("start page loaded: " + m_strTitle.utf8_string());
        else
            vendrake::eventlog::Write("page loaded: " + m_strTitle.utf8_string() + " " + uri);
    };
    auto status = [this](const std::string& text, bool notice) {
        wxCommandEvent event(EVT_VENDRAKE_STATUS);
        event.SetEventObject(this);
        event.SetString(wxString::FromUTF8(text));
        event.SetInt(notice ? 1 : 0);
        ProcessWindowEvent(event);
    };
    events.responsivenessChanged = [this](bool responsive) { OnResponsivenessChanged(responsive); };
    events.dialogDismissed = [this](const std::string& message) {
        wxCommandEvent event(EVT_VENDRAKE_DIALOG_DISMISSED);
        event.SetEventObject(this);
        event.SetString(wxString::FromUTF8(message));
        ProcessWindowEvent(event);
    };
    events.dialogOpened = [this](const CExplorer1::Dialog& dialog) {
        m_pQuestion->Ask(dialog);
        Layout();
    };
    events.dialogClosed = [this] {
        m_pQuestion->Close();
        Layout();
    };
    events.printEnded = [this] {
        auto* event = new wxCommandEvent(EVT_VENDRAKE_PRINT_ENDED);
        event->SetEventObject(this);
        QueueEvent(event);
    };
    events.linkHovered = [status](const std::string& uri) { status(uri, false); };
    events.notice = [status](const std::string& text) { status(text, true); };
    m_browser.SetEvents(std::move(events));
    Bind(wxEVT_SIZE, &CBrowserBasePg::OnSize, this);

    ShowStartPage();
    return true;
}

void CBrowserBasePg::ShowStartPage()
{
    const std::string address = vendrake::StartPageAddress();
    if (address.empty())
        return;
    m_browser.Navigate2(address);
}

void CBrowserBasePg::NavigateToSearch(std::string domain, std::string keywords)
{
    m_browser.Navigate2(GetSearchUrl(std::move(domain), std::move(keywords)));
}

void CBrowserBasePg::CreateLayout()
{
    const wxPoint descriptionPos = ConvertDialogToPixels(kDescriptionPos);
    const int descriptionHeight = ConvertDialogToPixels(kDescriptionSize).y;
    const wxPoint browserPos = ConvertDialogToPixels(kBrowserPos);
    // Their heights are as designed, their widths the page's: a description too long ends
    // in "...", and neither holds the page wider than its window.
    m_pDescription->SetMinSize(wxSize(0, descriptionHeight));
    m_browser.GetWindow()->SetMinSize(wxSize(0, 0));

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->AddSpacer(descriptionPos.y);
    // The same margin on either side.
    page->Add(m_pDescription, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, descriptionPos.x));
    page->AddSpacer(browserPos.y - descriptionPos.y - descriptionHeight);
    const wxSizerFlags bar = wxSizerFlags().Expand().Border(wxLEFT, browserPos.x);
    m_pBandSlot = new wxBoxSizer(wxVERTICAL);
    page->Add(m_pBandSlot, bar);
    page->Add(m_pNotResponding, bar);
    page->Add(m_pQuestion, bar);
    m_pLentSlot = new wxBoxSizer(wxVERTICAL);
    page->Add(m_pLentSlot, bar);
    page->Add(m_browser.GetWindow(), wxSizerFlags(1).Expand().Border(wxLEFT, browserPos.x));
    SetSizer(page);
}

void CBrowserBasePg::OnSize(wxSizeEvent&)
{
    Layout();
    TipCutDescription();
}

void CBrowserBasePg::SetDescription(const wxString& text)
{
    m_strDescription = text;
    if (!m_pDescription)
        return;
    m_pDescription->SetLabelText(text);
    TipCutDescription();
}

void CBrowserBasePg::TipCutDescription()
{
    // A text too long for its row ends in "..." rather than mid-word.
    const bool cut = m_pDescription->GetTextExtent(m_strDescription).x > m_pDescription->GetSize().x;
    if (cut)
        m_pDescription->SetToolTip(m_strDescription);
    else if (m_pDescription->GetToolTip())
        m_pDescription->UnsetToolTip();
}

void CBrowserBasePg::PutInSlot(wxBoxSizer* slot, wxWindow* bar)
{
    slot->Clear();
    if (bar)
        slot->Add(bar, wxSizerFlags().Expand());
    Layout();
}

void CBrowserBasePg::LendBar(wxWindow* bar)
{
    PutInSlot(m_pLentSlot, bar);
}

void CBrowserBasePg::SetBand(wxWindow* band)
{
    PutInSlot(m_pBandSlot, band);
}

void CBrowserBasePg::OnResponsivenessChanged(bool responsive)
{
    if (!responsive)
        m_pNotResponding->ShowMessage(_("A page is not responding, and the tabs wait for it."), wxICON_WARNING);
    else if (m_pNotResponding->IsShown())
        m_pNotResponding->Dismiss();
    Layout();
}

void CBrowserBasePg::OnStopNotResponding()
{
    m_pNotResponding->Dismiss();
    Layout();
    wxCommandEvent stop(EVT_VENDRAKE_STOP_UNRESPONSIVE);
    stop.SetEventObject(this);
    ProcessWindowEvent(stop);
}

wxString CBrowserBasePg::GetQuestion() const
{
    return m_pQuestion ? m_pQuestion->GetMessage() : wxString();
}

wxString CBrowserBasePg::GetQuestionSite() const
{
    return m_pQuestion ? m_pQuestion->GetSite() : wxString();
}

bool CBrowserBasePg::OffersToStop() const
{
    return m_pNotResponding && m_pNotResponding->IsShown();
}

void CBrowserBasePg::CommandStateChangeExplorer1(long command, bool enable)
{
    if (command == CExplorer1::CSC_NAVIGATEFORWARD)
        m_bCanGoForward = enable;
    else if (command == CExplorer1::CSC_NAVIGATEBACK)
        m_bCanGoBack = enable;
}
