#pragma once
// Pictures from the compiled-in resources: toolbar images and the program's icon.

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

namespace vendrake::images {

// The toolbar's pictures, in the order they stand in the image strips.
enum class Tool { Back, Forward, Refresh, Stop, About, Compare, Watch };

// How a tool's picture is drawn: as it is, or disabled.
enum class Look { Normal, Disabled };

// 16 px and 32 px versions of a tool's picture.
wxBitmapBundle ToolImage(Tool tool, Look look = Look::Normal);

// The program's icon at 16, 32 and 48 px.
wxIconBundle AppIcons();

// The icon at the size nearest to `size` pixels.
wxBitmap AppIcon(int size);

} // namespace vendrake::images
