// The find bar as the person uses it: it searches the page in front as they type and step,
// and the match found stands out from the others.

#include "CFindBar.h"
#include "MainFrameFixture.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace guitest {
namespace {

// What the view shows now, as the engine paints it with its selection.
std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> Snapshot(WebKitWebView* view)
{
    struct Result {
        bool done = false;
        cairo_surface_t* surface = nullptr;
    };
    auto result = std::make_shared<Result>();
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_INCLUDE_SELECTION_HIGHLIGHTING, nullptr,
        [](GObject* object, GAsyncResult* async, gpointer data) {
            std::unique_ptr<std::shared_ptr<Result>> r(static_cast<std::shared_ptr<Result>*>(data));
            (*r)->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), async, nullptr);
            (*r)->done = true;
        },
        new std::shared_ptr<Result>(result));
    WaitUntil([&] { return result->done; }, std::chrono::seconds(10));
    return {result->surface, &cairo_surface_destroy};
}

struct Share {
    double orange = 0; // of the box's pixels, painted in the current match's colour
    double yellow = 0; // in the engine's marker for the other matches
};

// How much of the box (x, y, width, height in the view) is painted in each colour.
Share ColoursIn(cairo_surface_t* surface, int x, int y, int width, int height)
{
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Share share;
    int total = 0;
    for (int row = y; row < y + height && row < cairo_image_surface_get_height(surface); ++row) {
        for (int column = x; column < x + width && column < cairo_image_surface_get_width(surface); ++column) {
            const auto* pixel = reinterpret_cast<const uint32_t*>(data + row * stride) + column;
            const int r = (*pixel >> 16) & 0xFF, g = (*pixel >> 8) & 0xFF, b = *pixel & 0xFF;
            ++total;
            if (r > 220 && g > 110 && g < 190 && b < 100)
                share.orange += 1;
            else if (r > 220 && g > 220 && b < 100)
                share.yellow += 1;
        }
    }
    if (total) {
        share.orange /= total;
        share.yellow /= total;
    }
    return share;
}

// This file's tests, in a suite of their own.
using FindBarTest = MainFrameTest;

TEST_F(FindBarTest, TheMatchFoundStandsOutFromTheOtherMatchesWhileTheFocusIsInTheFindBox)
{
    Type("kettle");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "kettle")));
    // The page asks for its own faint selection, as many do.
    RunScript(ViewOf(0),
              "document.body.innerHTML = '<style>::selection{background:#eee}</style>"
              "<p style=\"font:bold 48px sans-serif;margin:20px\"><span id=a>apple</span> "
              "<span id=b>apple</span></p>'; 0");
    const auto box = [&](const char* id) {
        const std::string rect = RunScript(ViewOf(0),
                                           std::string("(r => [r.x, r.y, r.width, r.height].map(Math.round)"
                                                       ".join(' '))(document.getElementById('") +
                                               id + "').getBoundingClientRect())");
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(std::sscanf(rect.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << rect;
        return std::array<int, 4>{x, y, w, h};
    };
    const auto first = box("a");
    const auto second = box("b");

    wxUIActionSimulator sim;
    sim.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetFindBar() && Sheet()->GetFindBar()->IsShown(); }, 3s));
    CFindBar* bar = Sheet()->GetFindBar();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == bar->GetFindBox(); }, 3s));
    Type("apple");
    ASSERT_TRUE(WaitUntil([&] { return bar->GetMatchText() == "1 of 2"; }, 5s)) << bar->GetMatchText();

    Share current, other;
    const bool painted = WaitUntil(
        [&] {
            const auto shot = Snapshot(ViewOf(0));
            if (!shot)
                return false;
            current = ColoursIn(shot.get(), first[0], first[1], first[2], first[3]);
            other = ColoursIn(shot.get(), second[0], second[1], second[2], second[3]);
            return current.orange > 0.3 && other.yellow > 0.3;
        },
        5s);
    EXPECT_TRUE(painted) << "the match found: " << current.orange << " orange; the other: " << other.yellow
                         << " yellow";

    // Closed, the page's own selection colour is the page's again.
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !bar->IsShown(); }, 3s));
    const bool plain = WaitUntil(
        [&] {
            const auto shot = Snapshot(ViewOf(0));
            return shot && ColoursIn(shot.get(), first[0], first[1], first[2], first[3]).orange < 0.05;
        },
        5s);
    EXPECT_TRUE(plain) << "the orange stays after the bar is closed";
}

TEST_F(FindBarTest, FindSearchesThePageInFrontAsThePersonTypesAndSteps)
{
    Type("kettle");
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "kettle")));
    guitest::RunScript(ViewOf(0),
                       "document.body.insertAdjacentHTML('beforeend',"
                       " '<p>apple one</p><p>Apple two</p><p>an apple three</p>'); 0");
    wxUIActionSimulator sim;
    sim.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetFindBar() && Sheet()->GetFindBar()->IsShown(); }, 3s));
    CFindBar* bar = Sheet()->GetFindBar();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == bar->GetFindBox(); }, 3s));
    EXPECT_EQ(bar->GetParent(), Sheet()->GetResultPage(0));

    Type("apple");
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == "1 of 3"; }, 5s)) << bar->GetMatchText();
    struct Step {
        int key;
        int modifiers;
        const char* shows;
    };
    const Step steps[] = {
        {WXK_RETURN, wxMOD_NONE, "2 of 3"}, {WXK_F3, wxMOD_NONE, "3 of 3"},      {WXK_F3, wxMOD_NONE, "1 of 3"},
        {WXK_F3, wxMOD_SHIFT, "3 of 3"},    {WXK_RETURN, wxMOD_SHIFT, "2 of 3"},
    };
    for (const Step& step : steps) {
        sim.Char(step.key, step.modifiers);
        EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == step.shows; }, 5s))
            << "expected " << step.shows << ", shows " << bar->GetMatchText();
    }
    Type("x");
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == CFindBar::kNoMatches; }, 5s)) << bar->GetMatchText();
    sim.Char(WXK_BACK);
    EXPECT_TRUE(WaitUntil([&] { return bar->GetMatchText() == "1 of 3"; }, 5s)) << bar->GetMatchText();

    // Esc closes it and leaves the match selected in the page.
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !bar->IsShown(); }, 3s));
    EXPECT_TRUE(
        WaitUntil([&] { return guitest::RunScript(ViewOf(0), "String(getSelection()).toLowerCase()") == "apple"; }, 3s))
        << guitest::RunScript(ViewOf(0), "String(getSelection())");
    EXPECT_EQ(guitest::CurrentUri(ViewOf(0)), SearchUrls("ebay.com", "kettle")[0]) << "Esc in the bar stops nothing";

    // Open again, the bar follows the tab in front and searches it.
    sim.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return bar->IsShown() && bar->GetMatchText() == "1 of 3"; }, 5s))
        << bar->GetMatchText();
    sim.Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil(
        [&] { return bar->GetParent() == Sheet()->GetResultPage(1) && bar->GetMatchText() == CFindBar::kNoMatches; },
        5s))
        << bar->GetMatchText();
    sim.Char(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil(
        [&] { return bar->GetParent() == Sheet()->GetResultPage(0) && bar->GetMatchText() == "1 of 3"; }, 5s));
}

} // namespace
} // namespace guitest
