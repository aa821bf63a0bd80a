#pragma once
// Orders the loads of views that share one web process, so that no two of them open the
// same site at once.
//
// Before a web process may load from a site, the engine asks its network process to let
// that process use the site's cookies, and waits for the answer before the first load to
// the site goes on. A second load to the same site that starts meanwhile does not wait:
// the engine already counts the site as allowed, so the second load can reach the network
// process before the permission does. The network process then takes the web process for
// a rogue and ends it, without any signal to the views, and every page loading in it
// stops for good. A search sends seven of its nine loads to one site at once, so this
// happened to about one first search in twenty.
//
// The gate lets the first load to a site go at once and holds the other loads to that
// site until the first one has started (by then the permission is in place) or has ended
// otherwise. Loads to a site the process has already opened go at once.

#include <functional>
#include <string>
#include <vector>

class CSiteGate {
public:
    using Load = std::function<void()>;

    // Runs `load` for `view` now, or once the site of `address` is open in the web
    // process. A load the view was still waiting with is dropped.
    void Navigate(const void* view, const std::string& address, Load load);

    // The view's load has started or failed: if it was opening its site, the loads held
    // for that site go now.
    void Release(const void* view, bool started);

    // The view gives up its load (another navigation, Stop, the view going away): a load
    // it waited with is dropped, and one it opened its site with hands the site on.
    void Abandon(const void* view);

    // The web process was replaced: the new one has opened no site yet.
    void Reset();

    // The site whose cookie permission `address` needs: its registrable domain ("ebay.com"
    // for "http://search.ebay.com/x"), or the host where it has none; "" for addresses that
    // are not on the web (the start page).
    static std::string SiteOf(const std::string& address);

    bool IsWaiting(const void* view) const;

private:
    struct Opening {
        const void* view;
        std::string site;
    };
    struct Waiting {
        const void* view;
        std::string site;
        Load load;
    };
    void Enter(const void* view, const std::string& site, Load load);
    void Drop(const void* view);

    std::vector<std::string> m_open; // sites the web process has opened
    std::vector<Opening> m_opening;  // a load that opens a site, one per site
    std::vector<Waiting> m_waiting;  // loads held until their site is open, in order
};
