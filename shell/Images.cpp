#include "Images.h"

#include "Resources.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

namespace vendrake::images {
namespace {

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

wxBitmapBundle ToolImage(Tool tool, bool hot)
{
    const wxBitmap small = Cut(hot ? "toolbar16_hot.png" : "toolbar16.png", 16, tool);
    const wxBitmap large = Cut(hot ? "toolbar32_hot.png" : "toolbar32.png", 32, tool);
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
