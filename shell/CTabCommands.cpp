#include "CTabCommands.h"

#include "CBrowserSheet.h"
#include "CCompareDialog.h"
#include "CTabsDialog.h"
#include "CompareSites.h"
#include "Ids.h"
#include "Settings.h"
#include "TextUtil.h"

#include <wx/config.h>
#include <wx/frame.h>

#include <cstdio>

namespace {

constexpr const char* kServicesKey = "/Tabs/Services";   // service keys, joined by commas
constexpr const char* kSearchesGroup = "/Tabs/Searches"; // "1=<address> <title>", ...
constexpr const char* kFrontKey = "/Search/Tab";         // the tab in front, by its key
constexpr const char* kCompareSitesKey = "/Compare/Sites";
constexpr const char* kComparingKey = "/Compare/Showing";

void Warn(const std::string& text)
{
    std::fprintf(stderr, "vendrake: %s\n", text.c_str());
}

} // namespace

CTabCommands::CTabCommands(wxFrame& frame, CBrowserSheet& sheet)
    : m_frame(frame)
    , m_sheet(sheet)
    , m_services(sheet.GetTabs())
{
}

bool CTabCommands::Comparing() const
{
    return m_sheet.GetTabs().Comparing();
}

void CTabCommands::Compare(const std::vector<std::size_t>& sites, bool searchAgain)
{
    m_compareSites = sites;
    SheetTabs tabs = m_services;
    tabs.compareSites = sites;
    m_sheet.SetTabs(tabs, searchAgain);
}

void CTabCommands::ShowServices(bool searchAgain)
{
    m_sheet.SetTabs(m_services, searchAgain);
}

void CTabCommands::ChooseTabs()
{
    CTabsDialog dialog(&m_frame, m_services);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_services = dialog.GetTabs();
    m_services.compareSites.clear();
    ShowServices();
}

// One click goes back to the services; from them, the sites to compare are asked for.
void CTabCommands::ToggleCompare()
{
    if (Comparing())
        return ShowServices();
    CCompareDialog dialog(&m_frame, m_compareSites);
    if (dialog.ShowModal() == wxID_OK)
        Compare(dialog.GetSites());
}

void CTabCommands::Load(const wxConfigBase& config)
{
    SheetTabs services;
    wxString text;
    if (config.Read(kServicesKey, &text)) {
        std::string warning;
        services.services = vendrake::ParseTabChoice(text.utf8_string(), warning);
        if (!warning.empty())
            Warn(warning);
    }
    // The group's entries in the order of their numbers, each checked as the dialog checks it.
    for (std::size_t n = 1; n <= vendrake::kMaxTemplateSearches; ++n) {
        const wxString key = wxString::Format("%s/%zu", kSearchesGroup, n);
        if (!config.Read(key, &text))
            continue;
        std::string why;
        auto search = vendrake::ParseTemplateEntry(text.utf8_string(), why);
        if (const char* taken = search ? vendrake::CheckTemplateTitleFree(services.searches, search->title) : nullptr) {
            search.reset();
            why = taken;
        }
        if (search)
            services.searches.push_back(*search);
        else
            Warn("the own search " + std::to_string(n) + " in the settings is dropped: " + why);
    }
    m_services = services;

    if (config.Read(kCompareSitesKey, &text)) {
        vendrake::CompareSiteList sites = vendrake::ParseCompareSites(text.utf8_string());
        if (sites.error.empty())
            m_compareSites = sites.sites;
        else
            Warn("the sites to compare in the settings are not used: " + sites.error);
    }
    SheetTabs tabs = m_services;
    if (!m_compareSites.empty() && vendrake::settings::ReadFlag(config, kComparingKey, false))
        tabs.compareSites = m_compareSites;
    m_sheet.SetTabs(tabs, false);
    m_sheet.SelectTabKey(config.Read(kFrontKey, wxString()).utf8_string());
}

void CTabCommands::Save(wxConfigBase& config) const
{
    config.Write(kServicesKey, wxString::FromUTF8(vendrake::FormatTabChoice(m_services.services)));
    config.DeleteGroup(kSearchesGroup);
    for (std::size_t i = 0; i < m_services.searches.size(); ++i)
        config.Write(wxString::Format("%s/%zu", kSearchesGroup, i + 1),
                     wxString::FromUTF8(vendrake::FormatTemplateEntry(m_services.searches[i])));
    if (!m_compareSites.empty())
        config.Write(kCompareSitesKey, wxString::FromUTF8(vendrake::FormatCompareSites(m_compareSites)));
    config.Write(kComparingKey, Comparing());
    config.Write(kFrontKey, wxString::FromUTF8(m_sheet.GetFrontTabKey()));
}
