#pragma once
// GTK 3 message boxes no longer show a picture for their kind; a warning looks like a
// plain note. The program's boxes get the theme's icon for their kind back.

namespace vendrake {

// Idempotent: every message box shown after the first call gets its icon.
void ShowMessageIcons();

} // namespace vendrake
