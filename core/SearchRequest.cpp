#include "SearchRequest.h"

#include "SiteTable.h"
#include "TextUtil.h"

namespace vendrake {
namespace {

// Shows the busy cursor for its lifetime, so that every begin has exactly one end on
// every way out of the fan-out, a page's exception included. If BeginWaitCursor itself
// throws, the guard never exists and nothing is ended.
class WaitCursorGuard {
public:
    explicit WaitCursorGuard(ISearchSheet& sheet)
        : m_sheet(sheet)
    {
        m_sheet.BeginWaitCursor();
    }
    ~WaitCursorGuard() { m_sheet.EndWaitCursor(); }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;

private:
    ISearchSheet& m_sheet;
};

} // namespace

bool RunSearchRequest(ISearchForm& form, ISearchSheet& sheet)
{
    const std::string keywords = TrimKeywords(form.GetKeywordText());
    if (keywords.empty()) {
        // The site list is not consulted: with neither input given, only this message shows.
        form.ShowMessage(kMsgEnterKeywords);
        form.SetFocusTo(ISearchForm::Control::Keywords);
        return false;
    }

    const int selection = form.GetSiteSelection();
    if (selection < 0) {
        form.ShowMessage(kMsgChooseSite);
        form.SetFocusTo(ISearchForm::Control::Site);
        return false;
    }

    // A list error (negative item data) means the first site. Item data past the table
    // cannot come from the site list; it is treated the same way rather than read out of
    // bounds.
    long siteIndex = form.GetSiteItemData(selection);
    if (siteIndex < 0 || static_cast<unsigned long>(siteIndex) >= kSiteCount) {
        siteIndex = 0;
    }
    const std::string domain = g_sites[static_cast<std::size_t>(siteIndex)].pszDomain;

    sheet.Search(domain, keywords);
    return true;
}

void ISearchSheet::Search(std::string domain, std::string keywords)
{
    FanOutSearch(*this, domain, keywords);
}

void FanOutSearch(ISearchSheet& sheet, const std::string& domain, const std::string& keywords)
{
    const WaitCursorGuard waitCursor(sheet);
    for (int position = 0; position < sheet.GetSearchPageCount(); ++position) {
        sheet.GetSearchPage(position).NavigateToSearch(domain, keywords);
    }
}

} // namespace vendrake
