#include "ErrorPage.h"

#include "EventLog.h"
#include "PageTemplate.h"
#include "Resources.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <gio/gio.h>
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

namespace {

std::string NetworkFailureReason(GQuark domain, int code)
{
    if (domain == G_RESOLVER_ERROR)
        return Tr(N_("The site's name could not be found."));
    if (domain == G_TLS_ERROR)
        return Tr(N_("A secure connection to the site could not be made."));
    if (domain != G_IO_ERROR)
        return {};
    switch (code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
        return Tr(N_("The site refused the connection."));
    case G_IO_ERROR_CONNECTION_CLOSED: // also G_IO_ERROR_BROKEN_PIPE
    case G_IO_ERROR_PARTIAL_INPUT:
        return Tr(N_("The connection to the site was broken."));
    case G_IO_ERROR_TIMED_OUT:
        return Tr(N_("The site took too long to answer."));
    case G_IO_ERROR_HOST_NOT_FOUND:
        return Tr(N_("The site's name could not be found."));
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
        return Tr(N_("The site cannot be reached from this network."));
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_AUTH_FAILED:
    case G_IO_ERROR_PROXY_NEED_AUTH:
    case G_IO_ERROR_PROXY_NOT_ALLOWED:
        return Tr(N_("The proxy did not let the connection through."));
    default:
        return {};
    }
}

} // namespace

std::string FailureReason(const GError* error)
{
    if (!error)
        return {};
    std::string reason = NetworkFailureReason(error->domain, error->code);
    return reason.empty() ? error->message : reason;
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
