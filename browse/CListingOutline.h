#pragma once
// Marks a watched search's new listings where the person opens it: each page of `views`
// that finishes loading gets an outline on the listings whose item numbers were new,
// drawn by a script in a script world of the program's own. It goes on for the pages of
// that one search, until Clear().

#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

class CListingOutline {
public:
    CListingOutline() = default;
    ~CListingOutline();
    CListingOutline(const CListingOutline&) = delete;
    CListingOutline& operator=(const CListingOutline&) = delete;

    // `numbers` are item numbers, digits only (the core has checked them).
    void Outline(const std::vector<WebKitWebView*>& views, std::vector<std::string> numbers);
    void Clear();

private:
    static void OnLoadChanged(WebKitWebView* view, int event, CListingOutline* self);
    void Run(WebKitWebView* view);

    std::vector<WebKitWebView*> m_views; // each with a reference of ours
    std::vector<std::string> m_numbers;
};
