// The tab strip in the languages whose titles are longest: in a window of the usual
// width every tab is on the strip, none behind its arrows.

#include "MainFrameFixture.h"

#include <gtk/gtk.h>

#include <list>

namespace guitest {
namespace {

class TabStripTest : public MainFrameTest {
protected:
    // Whether every tab is on the strip once GTK has laid it out at the window's new width;
    // names any tab behind the arrows.
    void ExpectAllOnTheStripAt(int width)
    {
        m_frame->SetSize(wxSize(width, 800));
        GtkNotebook* strip = GTK_NOTEBOOK(Sheet()->GetHandle());
        const auto shown = [&](size_t tab) {
            GtkWidget* label = gtk_notebook_get_tab_label(strip, Sheet()->GetPage(tab)->GetHandle());
            return label && gtk_widget_get_mapped(label) && gtk_widget_get_child_visible(label);
        };
        EXPECT_TRUE(WaitUntil(
            [&] {
                if (m_frame->GetSize().x != width)
                    return false;
                for (size_t tab = 0; tab < Sheet()->GetPageCount(); ++tab)
                    if (!shown(tab))
                        return false;
                return true;
            },
            5s));
        for (size_t tab = 0; tab < Sheet()->GetPageCount(); ++tab)
            EXPECT_TRUE(shown(tab)) << Sheet()->GetPageText(tab) << " is behind the arrows";
    }
};

TEST_F(TabStripTest, AllNineTabsAreOnTheStripOfAWindowOfTheUsualWidthInEveryLanguage)
{
    for (const char* language : {"de", "fr", "es", "it"}) {
        SCOPED_TRACE(language);
        auto translated = RestartInGerman(language);
        ExpectAllOnTheStripAt(1180);
        translated.reset();
    }
}

// A failed mark widens its tab by its own width: five of them still leave every German
// tab on the strip.
TEST_F(TabStripTest, AllNineGermanTabsStayOnTheStripWithFiveFailedMarks)
{
    auto translated = RestartInGerman();
    const auto urls = SearchUrls("ebay.com", "lamp");
    const size_t failing[] = {1, 2, 3, 5, 8}; // Free Shipping and Giving Works share a host
    std::list<HostMode> down;
    for (size_t tab : failing)
        down.emplace_back(HostOf(urls[tab]), "reset");
    Type("lamp");
    PressEnter();
    for (size_t tab : failing)
        ASSERT_TRUE(WaitUntil([&] { return Sheet()->IsPageFailed(tab); })) << tab;
    ExpectAllOnTheStripAt(1180);
}

} // namespace
} // namespace guitest
