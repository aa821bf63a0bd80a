#include "CPageNotices.h"

#include "EventLog.h"
#include "TextUtil.h"
#include "Translatable.h"
#include "Translate.h"
#include "WebAddress.h"

#include <utility>

void CPageNotices::Say(const std::string& logLine, const std::string& statusText)
{
    long held = 0;
    if (!m_limiter.Allow(std::chrono::steady_clock::now(), held))
        return;
    const std::string more = held ? " (" + std::to_string(held) + " more held back)" : "";
    vendrake::eventlog::Write(logLine + more);
    if (m_status && !statusText.empty())
        m_status(statusText + more);
}

void CPageNotices::RefusedNavigation(const std::string& uri)
{
    Say("refused navigation: " + vendrake::Abbreviate(uri, vendrake::kLoggedAddress),
        wxString::Format(_("Refused to open %s: only web addresses open here."),
                         wxString::FromUTF8(vendrake::Abbreviate(uri, kShownAddress)))
            .utf8_string());
}

void CPageNotices::RefusedDownload(const std::string& fileName)
{
    if (std::exchange(m_bDownloadRefused, true))
        return;
    const std::string name = vendrake::Abbreviate(fileName, kShownAddress);
    Say("refused download: " + name, vendrake::Tr(N_("Refused a download (nothing was saved): ")) + name);
}
