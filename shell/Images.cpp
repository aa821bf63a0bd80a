#include "Images.h"

#include "Resources.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

namespace vendrake::images {
namespace {

constexpr double kDisabledOpacity = 0.35;

wxImage LoadPng(std::string_view name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const auto data = res::Find(name);
    wxMemoryInputStream stream(data.data(), data.size());
    wxImage image;
    if (!data.empty())
        image.LoadFile(stream, wxBITMAP_TYPE_PNG);
    return image;
}

wxBitmap Cut(std::string_view strip, int size, Tool tool)
{
    const wxImage image = LoadPng(strip);
    const int x = int(tool) * size;
    if (!image.IsOk() || image.GetWidth() < x + size)
        return wxBitmap(size, size);
    return wxBitmap(image.GetSubImage(wxRect(x, 0, size, size)));
}

} // namespace

// Grey and faint: the toolkit's own disabled look lightens the picture, which on a dark
// toolbar makes a disabled tool look brighter than an enabled one.
wxBitmap Disabled(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage().ConvertToGreyscale();
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i)
        alpha[i] = static_cast<unsigned char>(alpha[i] * kDisabledOpacity);
    return wxBitmap(image);
}

wxBitmapBundle ToolImage(Tool tool, Look look)
{
    wxBitmap small = Cut("toolbar16.png", 16, tool);
    wxBitmap large = Cut("toolbar32.png", 32, tool);
    if (look == Look::Disabled) {
        small = Disabled(small);
        large = Disabled(large);
    }
    return wxBitmapBundle::FromBitmaps(small, large);
}

wxBitmap AppIcon(int size)
{
    const int sizes[] = {16, 32, 48, 256};
    int best = 256;
    for (int s : sizes)
        if (s >= size) {
            best = s;
            break;
        }
    return wxBitmap(LoadPng("icons/vendrake-" + std::to_string(best) + ".png"));
}

wxIconBundle AppIcons()
{
    wxIconBundle icons;
    for (int size : {16, 32, 48}) {
        wxIcon icon;
        icon.CopyFromBitmap(AppIcon(size));
        icons.AddIcon(icon);
    }
    return icons;
}

} // namespace vendrake::images
