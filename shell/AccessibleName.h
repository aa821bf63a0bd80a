#pragma once
// Names a control for screen readers where the toolkit would name it by a neighbour or
// not at all: a list box (the tree inside its scrolled window) or a text box.

#include <wx/string.h>
#include <wx/window.h>

namespace vendrake {

void NameForScreenReaders(wxWindow& control, const wxString& name);

// `label` names `control` for screen readers, and its mnemonic takes the focus there.
void LabelForControl(wxWindow& label, wxWindow& control);

} // namespace vendrake
