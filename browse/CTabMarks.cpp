#include "CTabMarks.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

// The pictures a tab can show beside its title, in the order of the notebook's images;
// the room of a mark is a picture with nothing in it.
enum TabImage { kBusyImage, kFailedImage, kRoomImage };

// A 12 px mark beside a tab's title; `paint` gives each pixel's colour and opacity from
// its offset to the mark's centre.
wxBitmapBundle TabMark(const std::function<std::pair<wxColour, double>(double dx, double dy)>& paint)
{
    const int size = 12;
    wxImage image(size, size);
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto [colour, opacity] = paint(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0);
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            image.SetAlpha(x, y, static_cast<unsigned char>(std::clamp(opacity, 0.0, 1.0) * 255));
        }
    return wxBitmapBundle::FromImage(image);
}

// A small blue ring beside the title of a tab whose page is loading: anti-aliased, open
// at the top right like a spinner.
wxBitmapBundle BusyMark()
{
    return TabMark([](double dx, double dy) {
        const double edge = 1.6 - std::abs(std::hypot(dx, dy) - 4.0);
        const bool gap = dx > 0 && dy < 0;
        return std::pair(wxColour(0x33, 0x99, 0xFF), gap ? 0.0 : edge);
    });
}

// A red disc with a white "!" beside the title of a tab whose page failed to load.
wxBitmapBundle FailedMark()
{
    return TabMark([](double dx, double dy) {
        const bool bar = std::abs(dx) < 1 && dy > -4 && dy < 1;
        const bool dot = std::abs(dx) < 1 && dy > 2 && dy < 4;
        return std::pair(bar || dot ? wxColour(0xFF, 0xFF, 0xFF) : wxColour(0xE5, 0x45, 0x3B),
                         6.0 - std::hypot(dx, dy));
    });
}

// The style class of a notebook whose tabs show marks.
constexpr const char* kMarkedTabs = "vendrake-marked-tabs";

// The toolkit packs a tab's mark against its title. The tab's box spaces them apart
// (Show), and the mark stands that much into the tab's own padding, so that it widens its
// tab (and moves the tabs after it) by its own width only. A box spaces only the children
// it shows, so a tab without a mark stays as it was.
void SpaceMarks()
{
    static const bool once = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        const std::string rule = std::string("notebook.") + kMarkedTabs + " tab image { margin-left: -" +
            std::to_string(CTabMarks::kMarkGap) + "px; }";
        gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);
        return true;
    }();
    (void)once;
}

// The room of a mark, kept while a search's pages come.
wxBitmapBundle Room()
{
    return TabMark([](double, double) { return std::pair(wxColour(0, 0, 0), 0.0); });
}

} // namespace

CTabMarks::CTabMarks(wxNotebook& tabs)
    : m_tabs(tabs)
{
    wxWithImages::Images images;
    images.push_back(BusyMark());
    images.push_back(FailedMark());
    images.push_back(Room());
    m_tabs.SetImages(images);
    SpaceMarks();
    gtk_style_context_add_class(gtk_widget_get_style_context(m_tabs.GetHandle()), kMarkedTabs);
    m_holdEnds.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseUp(); });
}

void CTabMarks::ExpectLoads()
{
    m_expected.assign(m_tabs.GetPageCount(), true);
    m_holdEnds.StartOnce(int(std::chrono::milliseconds(kRoomHold).count()));
    for (std::size_t tab = 0; tab < m_tabs.GetPageCount(); ++tab)
        if (m_tabs.GetPageImage(tab) == wxWithImages::NO_IMAGE)
            m_tabs.SetPageImage(tab, kRoomImage);
}

void CTabMarks::Forget()
{
    m_expected.clear();
    CloseUp();
}

void CTabMarks::Show(std::size_t tab, Mark mark, const std::string& tip)
{
    // A tab whose page stops loading, or failed, has had the load it was waiting for.
    if ((mark == Mark::Failed || (mark == Mark::None && Shown(tab) == Mark::Busy)) && tab < m_expected.size())
        m_expected[tab] = false;
    if (mark == Mark::Busy)
        m_tabs.SetPageImage(tab, kBusyImage);
    else if (mark == Mark::Failed)
        m_tabs.SetPageImage(tab, kFailedImage);
    else
        m_tabs.SetPageImage(tab, m_holdEnds.IsRunning() ? int(kRoomImage) : wxWithImages::NO_IMAGE);
    // The last page has come.
    if (m_holdEnds.IsRunning() && !PagesToCome())
        CloseUp();
    // The toolkit has no tooltips for tabs; GTK has them on the tab's own label.
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(m_tabs.GetHandle()), m_tabs.GetPage(tab)->GetHandle());
    if (label)
        gtk_widget_set_tooltip_text(label, tip.empty() ? nullptr : tip.c_str());
    if (GTK_IS_BOX(label))
        gtk_box_set_spacing(GTK_BOX(label), kMarkGap);
    NameForScreenReaders(tab);
}

bool CTabMarks::PagesToCome() const
{
    for (std::size_t tab = 0; tab < m_tabs.GetPageCount(); ++tab)
        if (Shown(tab) == Mark::Busy || (tab < m_expected.size() && m_expected[tab]))
            return true;
    return false;
}

void CTabMarks::CloseUp()
{
    m_holdEnds.Stop();
    for (std::size_t tab = 0; tab < m_tabs.GetPageCount(); ++tab)
        if (m_tabs.GetPageImage(tab) == kRoomImage)
            m_tabs.SetPageImage(tab, wxWithImages::NO_IMAGE);
}

void CTabMarks::NameForScreenReaders(std::size_t tab)
{
    AtkObject* page = atk_object_ref_accessible_child(gtk_widget_get_accessible(m_tabs.GetHandle()), int(tab));
    if (!page)
        return;
    const wxString title = m_tabs.GetPageText(tab);
    wxString name = title;
    if (Shown(tab) == Mark::Failed)
        name = wxString::Format(_("%s (failed to load)"), title);
    else if (Shown(tab) == Mark::Busy)
        name = wxString::Format(_("%s (loading)"), title);
    atk_object_set_name(page, name.utf8_str());
    atk_object_set_description(page, Tip(tab).c_str());
    g_object_unref(page);
}

CTabMarks::Mark CTabMarks::Shown(std::size_t tab) const
{
    if (tab >= m_tabs.GetPageCount())
        return Mark::None;
    switch (m_tabs.GetPageImage(tab)) {
    case kBusyImage:
        return Mark::Busy;
    case kFailedImage:
        return Mark::Failed;
    default:
        return Mark::None;
    }
}

std::string CTabMarks::Tip(std::size_t tab) const
{
    if (tab >= m_tabs.GetPageCount())
        return {};
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(m_tabs.GetHandle()), m_tabs.GetPage(tab)->GetHandle());
    gchar* text = label ? gtk_widget_get_tooltip_text(label) : nullptr;
    const std::string tip = text ? text : "";
    g_free(text);
    return tip;
}

void CTabMarks::ShowTitle(std::size_t tab, const wxString& title, bool dialogMark)
{
    m_tabs.SetPageText(tab, dialogMark ? kDialogMark + title : title);
    NameForScreenReaders(tab);
}
