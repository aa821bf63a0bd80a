// The toolbar and the pictures of the commands: where it is docked across a restart, and
// its tools and the menus' pictures drawn for the screen's scale, dimmed when disabled.

#include "CMainFrame.h"
#include "CStandardBar.h"
#include "Commands.h"
#include "Ids.h"
#include "Images.h"
#include "MainFrameFixture.h"
#include "Resources.h"
#include "Settings.h"

#include <gtest/gtest.h>
#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// `widget` drawn as GTK draws it on the screen, at the screen's `scale`. Cairo keeps
// its colours multiplied by their opacity.
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
Surface DrawnAtScale(GtkWidget* widget, int scale)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(widget) * scale,
                                               gtk_widget_get_allocated_height(widget) * scale),
                    &cairo_surface_destroy);
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    cairo_t* cr = cairo_create(surface.get());
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

// Whether the bar stands upright, its tools one under another, within a few seconds.
bool StandsUpright(wxToolBar* bar)
{
    return WaitUntil(
        [&] {
            const wxRect about = guitest::ToolScreenRect(bar, ID_APP_ABOUT),
                         back = guitest::ToolScreenRect(bar, ID_GO_BACK);
            return !about.IsEmpty() && about.x == back.x && about.y > back.GetBottom();
        },
        5s);
}

// This file's tests, in a suite of their own.
using ToolbarTest = MainFrameTest;

TEST_F(ToolbarTest, AToolbarDockedLeftIsFoundThereAfterARestart)
{
    wxAuiPaneInfo& pane = m_frame->GetAuiManager().GetPane("Standard");
    pane.Left().Layer(0).Row(0).Position(0);
    m_frame->GetAuiManager().Update();
    m_frame->GetStatusBar()->Hide();
    Restart();
    EXPECT_EQ(m_frame->GetAuiManager().GetPane("Standard").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(m_frame->GetAuiManager().GetPane("Standard").IsShown());
    EXPECT_FALSE(m_frame->GetStatusBar()->IsShown());
    // At the side it stands upright, its tools one under another.
    CStandardBar* bar = m_frame->GetStandardToolBar();
    EXPECT_TRUE(StandsUpright(bar)) << bar->GetSize().x << "x" << bar->GetSize().y;

    // Back to the default for the tests that follow.
    m_frame->GetAuiManager().GetPane("Standard").Top();
    m_frame->GetAuiManager().Update();
    m_frame->GetStatusBar()->Show();
}

// As a person docks the bar at the side of a small window: its gripper dragged to just
// outside the window's left edge. It stands upright in a column as narrow as itself,
// its tools from the top, and the form keeps its Search button in the window; also after
// a restart.
TEST_F(ToolbarTest, ABarDraggedToTheLeftEdgeStandsUprightInANarrowColumn)
{
    // Away from the screen's edge, for the pointer to go past the window's.
    m_frame->SetSize(100, 50, 800, 600);
    CStandardBar* bar = m_frame->GetStandardToolBar();
    ASSERT_TRUE(
        WaitUntil([&] { return m_frame->GetSize() == wxSize(800, 600) && m_frame->GetScreenPosition().x >= 100; }, 5s));
    guitest::WaitForFrame(m_frame->GetHandle());
    // The gripper is the pane's strip left of the bar.
    const wxRect barRect = bar->GetScreenRect();
    const wxPoint gripper(barRect.x - 4, barRect.y + barRect.height / 2);
    // Straight to the left, along the bar's row: across the form the bar would float.
    const wxPoint outside(m_frame->ClientToScreen(wxPoint(-12, 0)).x, gripper.y);
    wxUIActionSimulator sim;
    sim.MouseMove(gripper);
    guitest::Pump(50ms);
    sim.MouseDown();
    for (int step = 1; step <= 10; ++step) {
        sim.MouseMove(gripper + (outside - gripper) * step / 10);
        guitest::Pump(30ms);
    }
    sim.MouseUp();
    wxAuiPaneInfo* pane = &m_frame->GetAuiManager().GetPane("Standard");
    ASSERT_TRUE(WaitUntil([&] { return pane->dock_direction == wxAUI_DOCK_LEFT; }, 5s))
        << "docked at " << pane->dock_direction << (pane->IsFloating() ? ", floating" : "");

    auto expectUprightAndNarrow = [&] {
        CStandardBar* upright = m_frame->GetStandardToolBar();
        EXPECT_TRUE(StandsUpright(upright));
        guitest::WaitForFrame(m_frame->GetHandle());
        const wxRect column = upright->GetScreenRect();
        const wxRect client = m_frame->GetClientRect();
        EXPECT_LE(column.width, guitest::ToolScreenRect(upright, ID_GO_BACK).height + 16)
            << "the column is as wide as a tool is high";
        EXPECT_LT(guitest::ToolScreenRect(upright, ID_GO_BACK).y - m_frame->ClientToScreen(wxPoint(0, 0)).y,
                  client.height / 2)
            << "the tools start at the top";
        const wxRect search = View()->GetSearchButton()->GetScreenRect();
        EXPECT_TRUE(wxRect(m_frame->ClientToScreen(client.GetTopLeft()), client.GetSize()).Contains(search))
            << "the Search button is in the window: " << search.x << "," << search.y;
    };
    expectUprightAndNarrow();

    Restart();
    m_frame->SetSize(800, 600);
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetSize() == wxSize(800, 600); }, 5s));
    pane = &m_frame->GetAuiManager().GetPane("Standard");
    EXPECT_EQ(pane->dock_direction, wxAUI_DOCK_LEFT);
    expectUprightAndNarrow();

    // Back to the default for the tests that follow.
    pane->Top().Layer(0).Row(0).Position(0);
    m_frame->GetAuiManager().Update();
}

// Drags the bar by its gripper, the strip before its first tool, to `to` at a person's pace.
void DragBarTo(wxToolBar* bar, const wxPoint& to)
{
    const wxRect barRect = bar->GetScreenRect();
    const wxPoint gripper = bar->HasFlag(wxTB_VERTICAL) ? wxPoint(barRect.x - 4, barRect.y + 10)
                                                        : wxPoint(barRect.x - 4, barRect.y + barRect.height / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(gripper);
    guitest::Pump(50ms);
    sim.MouseDown();
    for (int step = 1; step <= 10; ++step) {
        sim.MouseMove(gripper + (to - gripper) * step / 10);
        guitest::Pump(30ms);
    }
    sim.MouseUp();
}

// Dropped low in the left dock of a small window, the bar moves up as far as its last
// tool needs, also after a restart; floated from there, its window is as large as its
// tools, and a double-click on the window's caption docks it again.
TEST_F(ToolbarTest, ABarDroppedLowAtTheSideKeepsEveryToolAndFloatsAsLargeAsItsTools)
{
    m_frame->SetSize(100, 50, 800, 600);
    ASSERT_TRUE(
        WaitUntil([&] { return m_frame->GetSize() == wxSize(800, 600) && m_frame->GetScreenPosition().x >= 100; }, 5s));
    guitest::WaitForFrame(m_frame->GetHandle());
    // To the left edge along its row, then down its dock.
    const wxRect across = m_frame->GetStandardToolBar()->GetScreenRect();
    DragBarTo(m_frame->GetStandardToolBar(),
              wxPoint(m_frame->ClientToScreen(wxPoint(-12, 0)).x, across.y + across.height / 2));
    wxAuiPaneInfo* pane = &m_frame->GetAuiManager().GetPane("Standard");
    ASSERT_TRUE(WaitUntil([&] { return pane->dock_direction == wxAUI_DOCK_LEFT && !pane->IsFloating(); }, 5s))
        << "docked at " << pane->dock_direction << (pane->IsFloating() ? ", floating" : "");
    ASSERT_TRUE(StandsUpright(m_frame->GetStandardToolBar()));
    const wxRect upright = m_frame->GetStandardToolBar()->GetScreenRect();
    DragBarTo(m_frame->GetStandardToolBar(),
              wxPoint(upright.x - 4, m_frame->ClientToScreen(wxPoint(0, m_frame->GetClientSize().y * 4 / 5)).y));
    ASSERT_TRUE(WaitUntil([&] { return pane->dock_direction == wxAUI_DOCK_LEFT && !pane->IsFloating(); }, 5s))
        << "moved down its dock: docked at " << pane->dock_direction << (pane->IsFloating() ? ", floating" : "");
    auto aboutInWindow = [&] {
        return WaitUntil(
            [&] {
                const wxRect client(m_frame->ClientToScreen(wxPoint(0, 0)), m_frame->GetClientSize());
                const wxRect about = guitest::ToolScreenRect(m_frame->GetStandardToolBar(), ID_APP_ABOUT);
                return !about.IsEmpty() && client.Contains(about);
            },
            5s);
    };
    EXPECT_TRUE(aboutInWindow()) << "About is cut off";
    Restart();
    m_frame->SetSize(800, 600);
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetSize() == wxSize(800, 600); }, 5s));
    EXPECT_TRUE(aboutInWindow()) << "About is cut off after a restart";

    // Floated into the middle of the window.
    CStandardBar* bar = m_frame->GetStandardToolBar();
    DragBarTo(bar, m_frame->ClientToScreen(wxPoint(400, 300)));
    pane = &m_frame->GetAuiManager().GetPane("Standard");
    ASSERT_TRUE(WaitUntil([&] { return pane->IsFloating() && pane->frame && pane->frame->IsShown(); }, 5s));
    wxSize room, tools;
    auto fitsItsTools = [&] {
        return WaitUntil(
            [&] {
                const wxFrame* floating = m_frame->GetAuiManager().GetPane("Standard").frame;
                tools = bar->GetBestSize();
                room = floating ? floating->GetClientSize() : wxSize();
                // Every tool shown, in a box no larger than the tools and the frame's border.
                return floating && !bar->HasFlag(wxTB_VERTICAL) && bar->GetSize().x >= tools.x &&
                    bar->GetSize().y >= tools.y && room.x <= tools.x + 16 && room.y <= tools.y + 16;
            },
            5s);
    };
    EXPECT_TRUE(fitsItsTools()) << "floating " << room.x << "x" << room.y << " for tools of " << tools.x << "x"
                                << tools.y;
    Restart();
    bar = m_frame->GetStandardToolBar();
    pane = &m_frame->GetAuiManager().GetPane("Standard");
    ASSERT_TRUE(pane->IsFloating());
    EXPECT_TRUE(fitsItsTools()) << "after a restart, floating " << room.x << "x" << room.y << " for tools of "
                                << tools.x << "x" << tools.y;
    ASSERT_NE(pane->frame, nullptr);

    // A double-click on its caption, above the tools, docks it where it was.
    const wxPoint caption(bar->GetScreenRect().x + bar->GetScreenRect().width / 2,
                          (pane->frame->GetScreenPosition().y + bar->GetScreenPosition().y) / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(caption);
    guitest::Pump(50ms);
    sim.MouseDblClick();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const wxAuiPaneInfo& docked = m_frame->GetAuiManager().GetPane("Standard");
            return !docked.IsFloating() && docked.dock_direction == wxAUI_DOCK_LEFT;
        },
        5s))
        << "the caption is " << bar->GetScreenPosition().y - pane->frame->GetScreenPosition().y << " px high";

    // Back to the default for the tests that follow.
    m_frame->GetAuiManager().GetPane("Standard").Top().Layer(0).Row(0).Position(0);
    m_frame->GetAuiManager().Update();
}

TEST_F(ToolbarTest, ADisabledToolLooksDimmerThanAnEnabledOne)
{
    // How much light a picture gives: each pixel's brightness times its opacity.
    auto light = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        double sum = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const double alpha = image.HasAlpha() ? image.GetAlpha(x, y) / 255.0 : 1.0;
                sum += alpha * (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3.0;
            }
        return sum;
    };
    for (int id : {ID_GO_BACK, ID_GO_FORWARD, ID_GO_REFRESH, ID_GO_STOP, ID_APP_ABOUT}) {
        const wxToolBarToolBase* tool = m_frame->GetStandardToolBar()->FindById(id);
        ASSERT_NE(tool, nullptr);
        const double enabled = light(tool->GetNormalBitmapBundle().GetBitmap(wxSize(16, 16)));
        const double disabled = light(tool->GetDisabledBitmapBundle().GetBitmap(wxSize(16, 16)));
        EXPECT_GT(enabled, 0) << id;
        EXPECT_LT(disabled, enabled * 0.6) << id;
    }
}

// Run with GDK_SCALE=2 too (ctest's gui_tests_scale2): there each tool must draw the
// picture of the 32 px strip, not the 16 px one blown up. The tool's picture widget is
// drawn as GTK draws it on the screen, at the screen's scale, and its pixels compared with
// the strip's picture for that scale.
TEST_F(ToolbarTest, ToolsDrawThePictureMadeForTheScreensScale)
{
    CStandardBar* bar = m_frame->GetStandardToolBar();
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(bar->GTKGetToolbar()));
    ASSERT_TRUE(scale == 1 || scale == 2) << "pictures are made at 16 and 32 px";
    const int size = 16 * scale;
    const auto png = vendrake::res::Find(scale == 1 ? "toolbar16.png" : "toolbar32.png");
    wxMemoryInputStream stream(png.data(), png.size());
    const wxImage strip(stream, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(strip.IsOk());
    wxTheApp->ProcessIdle();
    int compared = 0;
    for (int id : vendrake::commands::ToolBar()) {
        // A disabled tool is drawn faded; the enabled ones show the strip's pictures as
        // they are.
        if (!id || !bar->GetToolEnabled(id))
            continue;
        SCOPED_TRACE(id);
        ++compared;
        const wxImage picture =
            strip.GetSubImage(wxRect(int(*vendrake::commands::Find(id)->picture) * size, 0, size, size));
        GtkWidget* image = gtk_tool_button_get_icon_widget(
            GTK_TOOL_BUTTON(gtk_toolbar_get_nth_item(bar->GTKGetToolbar(), bar->GetToolPos(id))));
        const int width = gtk_widget_get_allocated_width(image) * scale;
        const int height = gtk_widget_get_allocated_height(image) * scale;
        ASSERT_GE(width, size);
        ASSERT_GE(height, size);
        const Surface surface = DrawnAtScale(image, scale);

        // The picture stands in the middle of its widget; its colours are compared
        // multiplied by their opacity, as Cairo keeps them.
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        const int left = (width - size) / 2, top = (height - size) / 2;
        int seen = 0, same = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
                if (!alpha)
                    continue;
                ++seen;
                const auto pixel = *reinterpret_cast<const uint32_t*>(data + (top + y) * stride + (left + x) * 4);
                const int drawn[] = {int(pixel >> 24), int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff),
                                     int(pixel & 0xff)};
                const int made[] = {alpha, picture.GetRed(x, y) * alpha / 255, picture.GetGreen(x, y) * alpha / 255,
                                    picture.GetBlue(x, y) * alpha / 255};
                bool close = true;
                for (int c = 0; c < 4; ++c)
                    close = close && std::abs(drawn[c] - made[c]) <= 8;
                same += close;
            }
        EXPECT_GT(seen, size * size / 8);
        EXPECT_GE(same, seen * 9 / 10) << same << " of " << seen << " pixels as made, at scale " << scale;
    }
    EXPECT_GE(compared, 3) << "Refresh, Stop and About are enabled at start";
}

// Run with GDK_SCALE=2 too (gui_tests_scale2), where wx draws menu pictures itself: the
// picture of a disabled command is drawn dimmed there as at scale 1.
TEST_F(ToolbarTest, MenuPicturesOfDisabledCommandsAreDimmedAtTheScreensScale)
{
    wxMenuItem* back = m_frame->GetMenuBar()->FindItem(ID_GO_BACK);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(back->GetMenuItem()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(CommandEnabled(ID_GO_BACK)) << "nowhere to go back to from the start page";
    wxUIActionSimulator().Char('v', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(image) && !gtk_widget_is_sensitive(image); }, 5s));

    // The light of the picture as drawn, each pixel's brightness times its opacity, against
    // that of the enabled picture made for this scale.
    const int scale = gtk_widget_get_scale_factor(image);
    const Surface surface = DrawnAtScale(image, scale);
    const int width = cairo_image_surface_get_width(surface.get()),
              height = cairo_image_surface_get_height(surface.get());
    double drawn = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cairo keeps colours multiplied by their opacity already.
            const auto pixel =
                *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface.get()) +
                                                   y * cairo_image_surface_get_stride(surface.get()) + x * 4);
            drawn += ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3.0;
        }
    const wxImage made = vendrake::images::ToolImage(vendrake::images::Tool::Back)
                             .GetBitmap(wxSize(16 * scale, 16 * scale))
                             .ConvertToImage();
    double enabled = 0;
    for (int y = 0; y < made.GetHeight(); ++y)
        for (int x = 0; x < made.GetWidth(); ++x)
            enabled += (made.HasAlpha() ? made.GetAlpha(x, y) / 255.0 : 1.0) *
                (made.GetRed(x, y) + made.GetGreen(x, y) + made.GetBlue(x, y)) / 3.0;
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !gtk_widget_get_mapped(image); }, 5s));
    EXPECT_GT(drawn, 0) << "the picture is drawn";
    EXPECT_LT(drawn, enabled * 0.6) << "at scale " << scale;
}

} // namespace
