#include "CVendrakeView.h"

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "BrowseEvents.h"
#include "CFilterBand.h"
#include "CTogetherView.h"
#include "SearchPages.h"
#include "Ids.h"
#include "SiteTable.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <variant>

wxDEFINE_EVENT(EVT_VENDRAKE_SEARCHED, wxCommandEvent);
wxDEFINE_EVENT(EVT_VENDRAKE_FORGET_KEYWORDS, wxCommandEvent);

namespace {
// The band's controls, in dialog units of the form's font: x and width.
struct Slot {
    int x;
    int width;
};
constexpr Slot kSiteLabel{7, 31};
constexpr Slot kSiteList{41, 86};
constexpr Slot kShopLabel{145, 30};
constexpr Slot kKeywords{177, 114};
constexpr Slot kSearch{296, 50};
constexpr int kBandPadding = 3;          // pixels above and below the tallest control
constexpr int kMinGap = 2;               // dialog units between two controls, at the least
constexpr size_t kStretchingControl = 3; // the keyword box, which takes a wider window's room
// The Together view's share of the room below the filters, and its bounds in pixels at
// scale 1: a few rows of the table, and the pages keep the most.
constexpr double kTogetherShare = 0.35;
constexpr int kMinTogetherHeight = 140;
constexpr int kMaxTogetherHeight = 300;
} // namespace

CVendrakeView::CVendrakeView(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    // Created in tab order: Search button, keyword box, site list.
    m_pSiteLabel = new wxStaticText(this, wxID_ANY, _("eBay Site"));
    m_pShopLabel = new wxStaticText(this, wxID_ANY, _("Shop For"));
    m_pSearch = new wxButton(this, IDC_SEARCH, _("Search"));
    m_pKeywords =
        new wxTextCtrl(this, IDC_KEYWORDS, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_pKeywords->SetMaxLength(kMaxKeywordLength);
    m_keywordOffer.emplace(m_pKeywords, [this](const std::string& keywords) {
        wxCommandEvent event(EVT_VENDRAKE_FORGET_KEYWORDS, GetId());
        event.SetEventObject(this);
        event.SetString(wxString::FromUTF8(keywords));
        ProcessWindowEvent(event);
    });
    m_cmbSite = new wxChoice(this, IDC_SITE);
    m_pSearch->SetDefault();

    NameForScreenReaders(m_pSiteLabel, m_cmbSite);
    NameForScreenReaders(m_pShopLabel, m_pKeywords);

    // After the keyword box and the Search button in tab order, before the pages.
    m_pFilters = new CFilterBand(this);
    m_pFilters->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSearch(); });
    m_pFilters->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) {
        m_pFilters->SetApplies(m_pSheet->GetAddressSet() == vendrake::AddressSet::Current);
    });

    // After the filters in tab order, before the pages whose listings it shows.
    m_pTogether = new CTogetherView(
        this, [this](std::size_t site, const std::string& address) { m_pSheet->OpenInSiteTab(site, address); });
    m_pTogether->Hide();

    m_pSheet = new CBrowserSheet;
    m_pSheet->Create(this);
    m_pSheet->Bind(EVT_VENDRAKE_TABS_CHANGED, [this](wxCommandEvent& event) {
        event.Skip();
        m_pTogether->Show(m_pSheet->GetTabs().Comparing());
        ShowTogether();
        SendSizeEvent();
    });
    m_pSheet->Bind(EVT_VENDRAKE_LISTINGS_READ, [this](wxCommandEvent&) { ShowTogether(); });

    // The band, the filters below it, and the sheet in the rest of the view. The filters'
    // height depends on the view's width: OnSize gives it to them.
    auto* view = new wxBoxSizer(wxVERTICAL);
    m_pBand = new wxBoxSizer(wxHORIZONTAL);
    view->Add(m_pBand, wxSizerFlags().Expand());
    m_pFilters->SetMinSize(wxSize(0, 0));
    view->Add(m_pFilters, wxSizerFlags().Expand());
    // Shown only while sites are compared; OnSize gives it its height.
    view->Add(m_pTogether, wxSizerFlags().Expand());
    // A window being made, or made tiny, may be smaller than the sheet's margins.
    m_pSheet->SetMinSize(wxSize(0, 0));
    view->Add(m_pSheet, CBrowserSheet::PlaceFlags());
    SetSizer(view);

    Bind(wxEVT_SIZE, &CVendrakeView::OnSize, this);
    // A site chosen or keywords typed: the search is near, and its connections can open
    // while the person goes on.
    m_cmbSite->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        Warm();
    });
    m_pKeywords->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        Warm();
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); }, IDC_SEARCH);
    // Enter in the keyword box searches at once, without waiting for the default
    // button's press animation. GTK's own "activate" is taken, as it also comes while the
    // box offers earlier keywords, when the toolkit leaves Enter to the offer; the default
    // button is then not pressed as well.
    g_signal_connect(m_pKeywords->GetHandle(), "activate", G_CALLBACK(+[](GtkEntry* entry, CVendrakeView* self) {
                         g_signal_stop_emission_by_name(entry, "activate");
                         self->OnSearch();
                     }),
                     this);
    // While the box offers earlier keywords, their list has the grab and takes Enter
    // itself, to take the keywords chosen; without the Enter flag the toolkit leaves it
    // to the list instead of pressing the default button.
    g_signal_connect(m_pKeywords->GetHandle(), "grab-notify",
                     G_CALLBACK(+[](GtkWidget* entry, gboolean wasGrabbed, wxTextCtrl* box) {
                         const bool offering = gtk_widget_has_focus(entry) && !wasGrabbed;
                         if (offering == box->HasFlag(wxTE_PROCESS_ENTER))
                             box->ToggleWindowStyle(wxTE_PROCESS_ENTER);
                     }),
                     m_pKeywords);
    LayOutBand();
}

// A screen reader announces `control` by its label's text: the label names it and is
// related to it (labelled-by / label-for). Without this the "Shop For" label counted as
// the Search button's, the next control after it.
void CVendrakeView::NameForScreenReaders(wxStaticText* label, wxWindow* control)
{
    AtkObject* named = gtk_widget_get_accessible(control->GetHandle());
    AtkObject* naming = gtk_widget_get_accessible(label->GetHandle());
    atk_object_set_name(named, label->GetLabel().utf8_str());
    atk_object_add_relationship(named, ATK_RELATION_LABELLED_BY, naming);
    atk_object_add_relationship(naming, ATK_RELATION_LABEL_FOR, named);
}

std::vector<wxWindow*> CVendrakeView::GetBandControls() const
{
    return {m_pSiteLabel, m_cmbSite, m_pShopLabel, m_pKeywords, m_pSearch};
}

void CVendrakeView::LayOutBand()
{
    const std::vector<wxWindow*> controls = GetBandControls();
    const Slot slots[] = {kSiteLabel, kSiteList, kShopLabel, kKeywords, kSearch};
    int tallest = 0;
    for (wxWindow* control : controls)
        tallest = std::max(tallest, control->GetBestSize().y);
    m_bandHeight = std::max(kMinBandHeight, tallest + 2 * kBandPadding);
    m_pBand->Clear();
    m_pBand->SetMinSize(wxSize(-1, m_bandHeight));
    // Each control keeps its place unless the one before it needs more room, as a label
    // or a list in another language may: then it moves right, as far from its neighbour
    // as its place was, so that a label stays with the control it names.
    int free = 0;
    for (size_t i = 0; i < std::size(controls); ++i) {
        const int gap = i
            ? ConvertDialogToPixels(wxSize(std::max(kMinGap, slots[i].x - slots[i - 1].x - slots[i - 1].width), 0)).x
            : 0;
        const int x = std::max(ConvertDialogToPixels(wxPoint(slots[i].x, 0)).x, free + gap);
        const int width = std::max(ConvertDialogToPixels(wxSize(slots[i].width, 0)).x, controls[i]->GetBestSize().x);
        controls[i]->SetMinSize(wxSize(width, -1));
        m_pBand->AddSpacer(x - free);
        // A window wider than the band takes the keyword box to the right, the Search
        // button along with it.
        m_pBand->Add(controls[i], wxSizerFlags(i == kStretchingControl ? 1 : 0).CenterVertical());
        free = x + width;
    }
    // The band ends as far from the right as it starts from the left.
    m_pBand->AddSpacer(ConvertDialogToPixels(wxPoint(slots[0].x, 0)).x);
}

void CVendrakeView::OnSize(wxSizeEvent&)
{
    if (!m_pSheet || !m_pSheet->GetHandle())
        return;
    LayOutBand();
    const wxSize client = GetClientSize();
    const int filtersHeight = m_pFilters->HeightFor(client.x);
    m_pFilters->SetMinSize(wxSize(0, filtersHeight));
    if (m_pTogether->IsShown()) {
        const int rest = client.y - m_bandHeight - filtersHeight;
        m_pTogether->SetMinSize(wxSize(
            0, std::clamp(int(rest * kTogetherShare), FromDIP(kMinTogetherHeight), FromDIP(kMaxTogetherHeight))));
    }
    Layout();
    m_pSheet->Show();
}

void CVendrakeView::ShowTogether()
{
    CTogetherView::Pages pages;
    for (size_t i = 0; i < m_pSheet->GetPageCount(); ++i)
        if (const auto* page = dynamic_cast<const CComparePg*>(m_pSheet->GetResultPage(i)))
            pages.emplace_back(page->GetSite(), page->GetListings());
    m_pTogether->SetPages(std::move(pages));
}

void CVendrakeView::OnInitialUpdate()
{
    // Refilled rather than appended to, so the list never shows a country twice.
    m_cmbSite->Clear();
    for (size_t i = 0; i < vendrake::g_sites.size(); ++i) {
        const int position = m_cmbSite->Append(wxGetTranslation(vendrake::g_sites[i].pszCountry));
        if (position >= 0)
            m_cmbSite->SetClientData(static_cast<unsigned>(position),
                                     reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    m_cmbSite->SetSelection(0);
    // The list is as wide as its longest name needs, which depends on the language.
    m_cmbSite->InvalidateBestSize();
    LayOutBand();
    Layout();
}

void CVendrakeView::SelectSite(std::size_t site)
{
    for (unsigned position = 0; position < m_cmbSite->GetCount(); ++position)
        if (GetSiteItemData(int(position)) == long(site))
            m_cmbSite->SetSelection(int(position));
}

void CVendrakeView::OfferKeywords(const wxArrayString& keywords)
{
    m_keywordOffer->Offer(keywords);
}

void CVendrakeView::SearchFor(const std::string& keywords)
{
    // Keywords from a command line may be in another encoding: what is not UTF-8 shows
    // as a replacement character. Set as GTK sets a text, so that the box does not offer
    // back the keywords it was just given.
    gchar* text = g_utf8_make_valid(keywords.c_str(), gssize(keywords.size()));
    gtk_entry_set_text(GTK_ENTRY(m_pKeywords->GetHandle()), text);
    g_free(text);
    OnSearch();
}

void CVendrakeView::OnSearch()
{
    const vendrake::SearchInput input = GetSearchInput();
    const auto outcome = vendrake::ReadSearchRequest(input);
    if (const auto* refusal = std::get_if<vendrake::SearchRefusal>(&outcome)) {
        Refuse(refusal->message, refusal->focus);
        return;
    }
    const vendrake::SearchRequest& request = std::get<vendrake::SearchRequest>(outcome);
    // The classic addresses take no filters, and are not refused for them.
    const vendrake::SearchFilters filters = m_pSheet->GetAddressSet() == vendrake::AddressSet::Current
        ? m_pFilters->GetFilters()
        : vendrake::SearchFilters();
    if (const auto refusal = vendrake::CheckFilters(filters)) {
        wxMessageBox(wxGetTranslation(*refusal), "Vendrake", wxOK | wxICON_WARNING, this);
        m_pFilters->FocusPrice();
        return;
    }
    m_pSheet->SetFilters(filters);
    try {
        m_pSheet->Search(request);
    } catch (const std::exception& e) {
        // A search that cannot be sent to the pages: they keep what they have, and the
        // user is told instead of losing the program.
        wxMessageBox(wxString::Format(_("The search could not be completed: %s"), wxString::FromUTF8(e.what())),
                     "Vendrake", wxOK | wxICON_WARNING, this);
        return;
    }
    wxCommandEvent event(EVT_VENDRAKE_SEARCHED, GetId());
    event.SetEventObject(this);
    event.SetInt(int(*input.site));
    event.SetString(wxString::FromUTF8(request.keywords));
    ProcessWindowEvent(event);
}

void CVendrakeView::Warm()
{
    const auto outcome = vendrake::ReadSearchRequest(GetSearchInput());
    if (const auto* request = std::get_if<vendrake::SearchRequest>(&outcome))
        m_pSheet->Warm(*request);
}

void CVendrakeView::OnGoBack()
{
    m_pSheet->GoBack();
}
void CVendrakeView::OnGoForward()
{
    m_pSheet->GoForward();
}
void CVendrakeView::OnGoRefresh()
{
    m_pSheet->Refresh();
}
void CVendrakeView::OnGoStop()
{
    m_pSheet->Stop();
}

void CVendrakeView::OnUpdateGoBack(wxUpdateUIEvent& event)
{
    const CBrowserBasePg* page = m_pSheet->GetActivePage();
    event.Enable(page && page->m_bCanGoBack);
}

void CVendrakeView::OnUpdateGoForward(wxUpdateUIEvent& event)
{
    const CBrowserBasePg* page = m_pSheet->GetActivePage();
    event.Enable(page && page->m_bCanGoForward);
}

vendrake::SearchInput CVendrakeView::GetSearchInput() const
{
    vendrake::SearchInput input{m_pKeywords->GetValue().utf8_string(), std::nullopt};
    const int selection = m_cmbSite->GetSelection();
    if (selection >= 0)
        input.site = GetSiteItemData(selection);
    return input;
}

long CVendrakeView::GetSiteItemData(int position) const
{
    if (position < 0 || static_cast<unsigned>(position) >= m_cmbSite->GetCount())
        return -1;
    return static_cast<long>(reinterpret_cast<intptr_t>(m_cmbSite->GetClientData(static_cast<unsigned>(position))));
}

void CVendrakeView::Refuse(const char* message, vendrake::SearchRefusal::Control focus)
{
    wxMessageBox(wxGetTranslation(message), "Vendrake", wxOK | wxICON_WARNING, this);
    if (focus == vendrake::SearchRefusal::Control::Keywords)
        m_pKeywords->SetFocus();
    else
        m_cmbSite->SetFocus();
}
