#pragma once
// Printing a page: the print dialog for Ctrl+P, and print() from a page, one print dialog
// per page, for the tab in front only; a page that prints in a loop, or from behind other
// tabs, gets no more. The engine's print dialog runs a loop of its own and, once Print is
// pressed, prints from the view it was opened for without asking whether that view is
// still there: a print run (the dialog and the printing it starts) belongs to its view,
// which must outlive it. Running() says whether one is open.

#include <functional>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPrintOperation WebKitPrintOperation;

class CPagePrint {
public:
    // `refused` hears of a print refused, `ended` of a print run over (from inside the
    // engine's call: the view may not be destroyed before that call has returned).
    CPagePrint(std::function<void()> refused, std::function<void()> ended)
        : m_refused(std::move(refused))
        , m_ended(std::move(ended))
    {
    }
    CPagePrint(const CPagePrint&) = delete;
    CPagePrint& operator=(const CPagePrint&) = delete;

    void Attach(WebKitWebView* view);
    void Detach(WebKitWebView* view);

    // Asks for the print dialog for the page in `view` and prints it as the person chooses.
    void Print(WebKitWebView* view);
    bool Running() const { return m_runs > 0 || !m_printing.empty(); }

private:
    static int OnPrint(WebKitWebView* view, WebKitPrintOperation* operation, CPagePrint* self);
    static void OnFinished(WebKitPrintOperation* operation, CPagePrint* self);
    void Run(WebKitWebView* view, WebKitPrintOperation* operation);

    std::function<void()> m_refused;
    std::function<void()> m_ended;
    bool m_bOffered = false;                       // the page in view has had its print dialog
    int m_runs = 0;                                // print dialogs open
    std::vector<WebKitPrintOperation*> m_printing; // printed, not yet finished; a reference each
};
