#pragma once
// The euro reference rates of the European Central Bank (EuroRates.h), kept in a file of
// the program's data folder with their date and fetched again at most once a day. The
// fetch runs in the background over libsoup, as the web engine's own network does,
// bounded in size and time; it never holds the window up, and a failed one leaves the
// rates kept before, says so in the event log, and is tried again at the next wish, no
// sooner than kRetryAfter.

#include "EuroRates.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

typedef struct _GCancellable GCancellable;
typedef struct _SoupSession SoupSession;

class CRatesKeeper {
public:
    static constexpr auto kRetryAfter = std::chrono::minutes(10);
    static constexpr unsigned kTimeoutSeconds = 30;
    // The file in the data folder.
    static constexpr const char* kFileName = "euro-rates";

    // Keeps the rates in the file at `path` ("" keeps them for the run only), which is
    // read when they are first wanted, not as the window starts. `changed` is called from
    // the event loop whenever the rates or the state of their fetch change.
    CRatesKeeper(std::string path, std::function<void()> changed);
    ~CRatesKeeper();
    CRatesKeeper(const CRatesKeeper&) = delete;
    CRatesKeeper& operator=(const CRatesKeeper&) = delete;

    // Reads the kept rates the first time; then fetches them unless they were fetched
    // today, a fetch runs, or one failed less than kRetryAfter ago.
    void Want();

    const std::optional<vendrake::EuroRates>& Rates() const { return m_rates; }
    bool Fetching() const { return m_pCancellable != nullptr; }
    // Whether the last fetch of this run failed.
    bool Failed() const { return m_bFailed; }

    // The path of the file in the program's data folder; "" without one.
    static std::string DefaultPath();

private:
    struct Fetch;
    void ReadKept();
    void Finish(const std::string& body, const std::string& failure);

    std::string m_path;
    std::function<void()> m_changed;
    std::optional<vendrake::EuroRates> m_rates;
    SoupSession* m_pSession = nullptr;
    GCancellable* m_pCancellable = nullptr;
    bool m_bRead = false; // the kept file has been read
    bool m_bFailed = false;
    std::optional<std::chrono::steady_clock::time_point> m_failedAt;
};
