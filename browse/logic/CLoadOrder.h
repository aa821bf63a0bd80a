#pragma once
// Orders the nine loads of a search so that the tab a person looks at loads as quickly as
// if it were alone. The nine views share one web process, whose one main thread parses,
// runs the scripts of and lays out every page; started together, the eight pages behind
// make the one in front wait for them (bench/RESULTS.md).
//
// The tab in front loads on the next turn of the event loop, so the Search handler
// returns at once; the tabs behind it are held until the front page has finished
// loading (or failed), or kHoldLimit has passed, and then go together. A held tab that
// comes to the front loads at once, and the others then wait for it instead. Every tab
// of the search loads without anything more being done.

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CLoadOrder {
public:
    using Load = std::function<void()>;

    // The tabs behind never wait longer than this for the one in front: a front page
    // that hangs or is slow holds the others up for no more than this.
    static constexpr std::chrono::milliseconds kHoldLimit{1500};

    CLoadOrder() = default;
    ~CLoadOrder();
    CLoadOrder(const CLoadOrder&) = delete;
    CLoadOrder& operator=(const CLoadOrder&) = delete;

    // Starts a search; the loads of an earlier one not yet started are dropped. `front`
    // runs on the next turn of the event loop, `behind` (tab index, load) once it is ready.
    void Begin(std::size_t front, Load frontLoad, std::vector<std::pair<std::size_t, Load>> behind);

    // The page of tab `index` finished loading, or failed: if it is the one the others
    // wait for, they go on the next turn of the event loop.
    void Ready(std::size_t index);

    // Tab `index` came to the front: its held load runs now.
    void Promote(std::size_t index);

    bool IsHeld(std::size_t index) const;

    // Drops every load not yet started: their tabs are going.
    void Clear();

private:
    static int OnFront(void* self);
    static int OnRelease(void* self);
    void ScheduleRelease(std::chrono::milliseconds delay);

    Load m_frontLoad;
    std::vector<std::pair<std::size_t, Load>> m_held; // in tab order
    std::size_t m_front = 0;
    unsigned m_frontSource = 0;   // the GLib source that starts the front load
    unsigned m_releaseSource = 0; // the GLib source that lets the held loads go
};
