#include "ErrorPage.h"

#include "EventLog.h"
#include "PageTemplate.h"
#include "Resources.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <wx/string.h>

#include <utility>

namespace vendrake {

std::string ErrorPageHtml(const std::string& address, const std::string& reason)
{
    const auto page = res::Find(res::kErrorPage);
    const PageField fields[] = {
        {"{title}", Tr(N_("Page not loaded"))},
        {"{heading}", Tr(N_("This page could not be loaded"))},
        {"{address}", ShownText(address)},
        {"{reason}", reason},
        {"{retry}", Tr(N_("Press Refresh to try again."))},
    };
    return FillTemplate(std::string(page.begin(), page.end()), fields);
}

std::string ErrorReason(const CLoadLifecycle::Action& action)
{
    using Why = CLoadLifecycle::Why;
    switch (action.why) {
    case Why::Given:
        break;
    case Why::SiteDidNotAnswer:
        return Tr(N_("The site did not answer."));
    case Why::ProcessStopped:
        return Tr(N_("The web process that showed this page stopped working."));
    case Why::EndedTheProcess:
        return Tr(N_("This page ended the web process that the tabs share, so it was not loaded again."));
    case Why::Memory:
        return Tr(N_("This page took more memory than the tabs may share, so it was not loaded again."));
    case Why::Unresponsive:
        return Tr(N_("This page was stopped because it was not responding."));
    case Why::Refusals:
        return Tr(N_("This page kept asking to open addresses that do not open here, so it was stopped."));
    }
    return action.text;
}

std::string ErrorPageAddress(const std::string& uri, const std::string& lastAddress, std::string& reason)
{
    if (IsWebAddress(uri) || IsOwnPage(uri))
        return uri;
    const std::string at = IsWebAddress(lastAddress) ? lastAddress : StartPageAddress();
    reason = wxString::Format(_("The page was sent on to %s, which does not open here: only web addresses do."),
                              wxString::FromUTF8(ShownText(uri)))
                 .utf8_string();
    eventlog::Write("load went on to an address that does not open here: " + Abbreviate(uri, kLoggedAddress) +
                    "; error page at " + at);
    return at;
}

} // namespace vendrake
