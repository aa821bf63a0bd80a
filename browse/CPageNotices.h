#pragma once
// What a page makes the program refuse, said in the log and in the status bar at a
// bounded rate: a few notices at once, then one a second, so that a page that sends fifty
// a second gets no more, and the status bar and the log stay readable.

#include "NoticeLimiter.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class CPageNotices {
public:
    // Addresses and names from pages are cut to this length where the window shows them.
    static constexpr std::size_t kShownAddress = 80;

    // `status` takes a line for the status bar.
    void SetStatusHandler(std::function<void(const std::string& text)> status) { m_status = std::move(status); }

    // `logLine` for the log, `statusText` ("" for none) for the status bar.
    void Say(const std::string& logLine, const std::string& statusText);
    void RefusedNavigation(const std::string& uri);
    // Said once per page (see NewPage): a page that keeps trying gets no more lines for it.
    void RefusedDownload(const std::string& fileName);
    // The view committed a new page.
    void NewPage() { m_bDownloadRefused = false; }

private:
    std::function<void(const std::string&)> m_status;
    vendrake::NoticeLimiter m_limiter{3, std::chrono::seconds(1)};
    bool m_bDownloadRefused = false; // a download of the page in view was refused
};
