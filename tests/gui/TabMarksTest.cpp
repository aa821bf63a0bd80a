// The marks on a tab as a person meets them: busy while its page comes, failed with the
// reason in the tab's tooltip until the page loads.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CTabMarks.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::HostMode;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using TabMarksTest = MainFrameTest;

TEST_F(TabMarksTest, ATabShowsItsBusyMarkUntilItsSlowPageHasLoaded)
{
    CBrowserBasePg* slow = Sheet()->GetResultPage(5);
    const std::string address = FakeWeb::Get().Url("slow.example.test", "/p?fake=slow:3000");
    slow->Browser().Navigate2(address);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageBusy(5); }, 5s));
    EXPECT_FALSE(Sheet()->IsPageBusy(0));
    EXPECT_EQ(Sheet()->GetPageText(5), "Giving Works") << "the title stays as it is";
    // The fake web has the request and drips the page for three seconds: the mark stays.
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& request : FakeWeb::Get().Requests())
                if (request.host == "slow.example.test")
                    return true;
            return false;
        },
        5s));
    EXPECT_TRUE(guitest::IsLoading(ViewOf(5)));
    EXPECT_TRUE(Sheet()->IsPageBusy(5)) << "still coming";
    ASSERT_TRUE(WaitUntil([&] { return !guitest::IsLoading(ViewOf(5)); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return !Sheet()->IsPageBusy(5); }, 2s));
    EXPECT_EQ(guitest::CurrentUri(ViewOf(5)), address);
}

// Where each tab stands on the strip, from the left.
std::vector<int> TabPlaces(CBrowserSheet& sheet)
{
    std::vector<int> places;
    for (size_t tab = 0; tab < sheet.GetPageCount(); ++tab) {
        GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(sheet.GetHandle()), sheet.GetPage(tab)->GetHandle());
        GtkAllocation box;
        gtk_widget_get_allocation(label, &box);
        places.push_back(box.x);
    }
    return places;
}

// A search whose last page answers as `mode` says. Keeps where the tabs stood before it,
// and where they stand once the last page is on its way, each tab then with its mark or
// the room of one.
class TabRoomTest : public MainFrameTest {
protected:
    void SearchWhileTheLastPageIs(const char* mode)
    {
        m_lastHost.emplace(guitest::HostOf(m_urls.back()), mode);
        guitest::WaitForFrame(Sheet()->GetHandle());
        m_before = TabPlaces(*Sheet());
        Type("lamp");
        PressEnter();
        ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageBusy(m_last); }, 10s));
        guitest::WaitForFrame(Sheet()->GetHandle());
        m_loading = TabPlaces(*Sheet());
        EXPECT_GT(m_loading[m_last], m_before[m_last]) << "the marks take room";
    }

    const std::vector<std::string> m_urls = SearchUrls("ebay.com", "lamp");
    const size_t m_last = m_urls.size() - 1;
    std::optional<HostMode> m_lastHost;
    std::vector<int> m_before;
    std::vector<int> m_loading;
};

// The tabs do not move under the pointer as the pages of a search come: from the search
// until its last page, each keeps its mark's room; then they close up together.
TEST_F(TabRoomTest, TheTabsStandStillWhileTheirPagesComeAndCloseUpOnceTheLastHasCome)
{
    ASSERT_NO_FATAL_FAILURE(SearchWhileTheLastPageIs("slow:2000"));
    // The other eight pages come while the last is still on its way.
    size_t moves = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (TabPlaces(*Sheet()) != m_loading)
                ++moves;
            return !Sheet()->IsPageBusy(m_last);
        },
        15s));
    for (size_t tab = 0; tab < m_last; ++tab)
        EXPECT_EQ(guitest::CurrentUri(ViewOf(tab)), m_urls[tab]) << tab << " came while the last page was on its way";
    EXPECT_EQ(moves, 0u) << "the tabs moved while the pages came";
    // The last page has come: the tabs close up, back where they stood before the search.
    EXPECT_TRUE(WaitUntil([&] { return TabPlaces(*Sheet()) == m_before; }, 5s));
}

// A page that does not come keeps its ring, but the room of the others goes after a
// while: it may have pushed the last tabs behind the strip's arrows.
TEST_F(TabRoomTest, APageThatDoesNotComeHoldsTheOtherTabsRoomOnlyForAWhile)
{
    ASSERT_NO_FATAL_FAILURE(SearchWhileTheLastPageIs("hang"));
    EXPECT_TRUE(WaitUntil([&] { return TabPlaces(*Sheet()) == m_before; }, CTabMarks::kRoomHold + 5s))
        << "the tabs did not close up";
    EXPECT_TRUE(Sheet()->IsPageBusy(m_last)) << "the last page is still on its way";
}

TEST_F(TabMarksTest, ATabWhosePageFailedIsMarkedAndSaysWhyUntilItsPageLoads)
{
    HostMode deals("deals.ebay.com", "reset");
    Type("lamp");
    PressEnter();
    const auto urls = SearchUrls("ebay.com", "lamp");
    CBrowserBasePg* failing = Sheet()->GetResultPage(1);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageFailed(1); }));
    for (size_t i = 0; i < 9; ++i) {
        if (i == 1)
            continue;
        EXPECT_TRUE(
            WaitUntil([&] { return guitest::CurrentUri(ViewOf(i)) == urls[i] && !guitest::IsLoading(ViewOf(i)); }));
        EXPECT_FALSE(Sheet()->IsPageFailed(i)) << i;
        EXPECT_EQ(Sheet()->GetTabTip(i), "") << i;
    }
    ASSERT_TRUE(failing->Browser().ShowsErrorPage());
    // Where the tab after it stands, to see what the mark costs the strip.
    const auto nextTabAt = [&] {
        GtkWidget* next =
            gtk_notebook_get_tab_label(GTK_NOTEBOOK(Sheet()->GetHandle()), Sheet()->GetPage(2)->GetHandle());
        guitest::WaitForFrame(next);
        GtkAllocation box;
        gtk_widget_get_allocation(next, &box);
        return box.x;
    };
    const int nextWithMark = nextTabAt();
    int markWidth = 0;
    // The mark stands apart from the title.
    {
        GtkWidget* tab = gtk_notebook_get_tab_label(GTK_NOTEBOOK(Sheet()->GetHandle()), failing->GetHandle());
        GtkWidget* mark = nullptr;
        GtkWidget* title = nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(tab));
        for (GList* c = children; c; c = c->next) {
            if (GTK_IS_IMAGE(c->data))
                mark = GTK_WIDGET(c->data);
            if (GTK_IS_LABEL(c->data))
                title = GTK_WIDGET(c->data);
        }
        g_list_free(children);
        ASSERT_TRUE(mark && title);
        guitest::WaitForFrame(tab);
        GtkAllocation markBox, titleBox;
        gtk_widget_get_clip(mark, &markBox); // where it is drawn
        gtk_widget_get_allocation(title, &titleBox);
        EXPECT_GE(titleBox.x - (markBox.x + markBox.width), 3) << "the mark touches the title";
        markWidth = markBox.width;
    }
    const std::string tip = Sheet()->GetTabTip(1);
    EXPECT_FALSE(failing->Browser().FailReason().empty());
    EXPECT_EQ(tip.rfind(failing->Browser().FailReason() + "\n", 0), 0u) << tip;
    EXPECT_NE(tip.find("http://deals.ebay.com/"), std::string::npos) << tip;

    // The pointer over the tab brings the tooltip up.
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(Sheet()->GetHandle()), failing->GetHandle());
    ASSERT_TRUE(label);
    int x = 0, y = 0, left = 0, top = 0;
    GtkWidget* toplevel = gtk_widget_get_toplevel(label);
    gtk_widget_translate_coordinates(label, toplevel, gtk_widget_get_allocated_width(label) / 2,
                                     gtk_widget_get_allocated_height(label) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &left, &top);
    wxUIActionSimulator sim;
    sim.MouseMove(left + x, top + y);
    guitest::Pump(50ms);
    sim.MouseMove(left + x + 2, top + y);
    EXPECT_TRUE(WaitUntil([&] { return guitest::ShownTooltip() == tip; }, 5s)) << guitest::ShownTooltip();

    // The site answers again: Refresh on that tab loads the page, and the mark goes.
    deals.End();
    sim.Char('2', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1; }, 3s));
    sim.Char(WXK_F5);
    EXPECT_TRUE(WaitUntil([&] {
        return guitest::CurrentUri(ViewOf(1)) == urls[1] && !guitest::IsLoading(ViewOf(1)) &&
            !failing->Browser().ShowsErrorPage();
    }));
    EXPECT_FALSE(Sheet()->IsPageFailed(1));
    EXPECT_EQ(Sheet()->GetTabTip(1), "");
    // The mark took the strip its own width, no more: its gap came out of the tab's padding.
    EXPECT_EQ(nextWithMark - nextTabAt(), markWidth);
}

} // namespace
