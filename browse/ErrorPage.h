#pragma once
// The page a tab shows in place of a page that could not be loaded, from its template in
// the program's resources.

#include "CLoadLifecycle.h"

#include <glib.h>

#include <string>

namespace vendrake {

// The error page for `address`, saying `reason`.
std::string ErrorPageHtml(const std::string& address, const std::string& reason);

// What an error page says for a failure the engine reports as `error`: the program's own
// words for the network's common failures, whose messages come from the network process
// untranslated (it never sets its locale); for any other failure the engine's message,
// which it has translated itself; "" without an error.
std::string FailureReason(const GError* error);

// The reason an error page gives for what the load's lifecycle asks to show.
std::string ErrorReason(const CLoadLifecycle::Action& show);

// Where the error page for a failure at `uri` stands, and `reason` as it says it. An error
// page stands at a web address (or a page of the program's), the one Refresh asks again.
// A failure at another address (a site's redirect to data:, javascript: or about:blank)
// is shown at the web address the tab was at or sent to (`lastAddress`): standing at the
// other address, the page would offer Refresh to open it, and the address's script would
// run in the tab (data:) or in the error page itself (javascript:).
std::string ErrorPageAddress(const std::string& uri, const std::string& lastAddress, std::string& reason);

} // namespace vendrake
