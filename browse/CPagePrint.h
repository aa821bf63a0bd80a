#pragma once
// print() from a page: one print dialog per page, for the tab in front only; a page that
// prints in a loop, or from behind other tabs, gets no more.

#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPrintOperation WebKitPrintOperation;

class CPagePrint {
public:
    // `refused` hears of a print refused.
    explicit CPagePrint(std::function<void()> refused)
        : m_refused(std::move(refused))
    {
    }
    CPagePrint(const CPagePrint&) = delete;
    CPagePrint& operator=(const CPagePrint&) = delete;

    void Attach(WebKitWebView* view);
    void Detach(WebKitWebView* view);

private:
    static int OnPrint(WebKitWebView* view, WebKitPrintOperation* operation, CPagePrint* self);

    std::function<void()> m_refused;
    bool m_bOffered = false; // the page in view has had its print dialog
};
