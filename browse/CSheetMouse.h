#pragma once
// The mouse over the result pages, as in a browser: its back and forward buttons go back
// and forward, and Ctrl with the wheel zooms.

#include <functional>

struct _GdkEventButton;
struct _GdkEventScroll;
struct _GtkWidget;
struct _WebKitWebView;

class CSheetMouse {
public:
    struct Actions {
        std::function<void()> back;
        std::function<void()> forward;
        // One step up (positive) or down (negative).
        std::function<void(int)> zoom;
    };

    explicit CSheetMouse(Actions actions);

    // Follows the mouse over `view`; Forget stops, before the view or this goes.
    void Watch(struct _WebKitWebView* view);
    void Forget(struct _WebKitWebView* view);

private:
    static int OnButton(struct _GtkWidget* view, struct _GdkEventButton* event, CSheetMouse* self);
    static int OnScroll(struct _GtkWidget* view, struct _GdkEventScroll* event, CSheetMouse* self);

    Actions m_actions;
};
