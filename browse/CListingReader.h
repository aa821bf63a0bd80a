#pragma once
// Reads the listings of the page a web view shows: runs the listing script
// (res/listings.js) in a script world of its own, which the page's scripts cannot see or
// change, and hands back what it returned, bounded. Reading it (item numbers, prices) is
// the core's: vendrake::ReadListings.

#include "Listings.h"

#include <functional>
#include <optional>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;

class CListingReader {
public:
    // The script's result, or none when it could not run or returned no result of its form.
    using Done = std::function<void(std::optional<vendrake::ScriptResult>)>;

    // The isolated world the script runs in.
    static constexpr const char* kWorldName = "vendrake-listings";

    CListingReader() = default;
    ~CListingReader();
    CListingReader(const CListingReader&) = delete;
    CListingReader& operator=(const CListingReader&) = delete;

    // Reads the page `view` shows now; `done` comes later, on the main loop, unless
    // another Read or Cancel comes first or the reader goes.
    void Read(WebKitWebView* view, Done done);
    void Cancel();

private:
    struct Request;
    static void OnEvaluated(struct _GObject* view, struct _GAsyncResult* result, void* data);

    GCancellable* m_pCancellable = nullptr;
};
