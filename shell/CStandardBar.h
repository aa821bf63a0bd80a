#pragma once
// The toolbar "Standard", built from the command table. It is GTK's own toolbar, so its
// buttons are in the accessibility tree, named by their tooltips, and draw the picture
// that fits the screen's scale. It lies across the window docked at the top or bottom,
// or when floating, and stands upright docked at a side.

#include <wx/toolbar.h>
#include <wx/translation.h>

class CStandardBar : public wxToolBar {
public:
    explicit CStandardBar(wxWindow* parent);

    // The bar's name, on its floating window and for screen readers.
    static constexpr const char* kCaption = wxTRANSLATE("Standard");

    // Lies across or stands upright; true when that changed the bar.
    bool SetVertical(bool vertical);

private:
    void NameButtonsForScreenReaders();
};
