// What the search form remembers from one run to the next, as a person meets it: the
// site list starts on the site of the last search (before any, on the locale's), and the
// keyword box offers earlier keywords as they type, until they clear them.

#include "CMainFrame.h"
#include "Ids.h"
#include "MainFrameFixture.h"
#include "SiteChoice.h"
#include "SiteTable.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::MessageBoxAnswerer;
using guitest::WaitUntil;
using Keywords = std::vector<std::string>;

int SiteOf(const char* code)
{
    return int(vendrake::FindSite(code).value());
}

class SearchMemoryTest : public MainFrameTest {
protected:
    GtkEntry* KeywordEntry() const { return GTK_ENTRY(View()->GetKeywordBox()->GetHandle()); }

    // Every keyword the box can offer, in order.
    Keywords Remembered() const
    {
        Keywords keywords;
        GtkEntryCompletion* completion = gtk_entry_get_completion(KeywordEntry());
        GtkTreeModel* model = completion ? gtk_entry_completion_get_model(completion) : nullptr;
        AppendRows(model, keywords);
        return keywords;
    }

    // The keywords the box offers on the screen now, top down; none while it offers none.
    Keywords Offered() const
    {
        Keywords keywords;
        guitest::ForEachWidget([&](GtkWidget* widget) {
            GtkWidget* top = gtk_widget_get_toplevel(widget);
            if (GTK_IS_TREE_VIEW(widget) && gtk_widget_get_mapped(widget) && GTK_IS_WINDOW(top) &&
                gtk_window_get_attached_to(GTK_WINDOW(top)) == GTK_WIDGET(KeywordEntry()))
                AppendRows(gtk_tree_view_get_model(GTK_TREE_VIEW(widget)), keywords);
        });
        return keywords;
    }

    void SearchTyped(const char* keywords)
    {
        wxUIActionSimulator().Char('l', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 3s));
        Type(keywords);
        PressEnter();
        ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", keywords)))
            << keywords << " box: " << View()->GetKeywordBox()->GetValue()
            << " front: " << guitest::CurrentUri(ViewOf(0));
    }

    void Restart()
    {
        CloseFrame();
        StartFrame();
    }

private:
    static void AppendRows(GtkTreeModel* model, Keywords& keywords)
    {
        GtkTreeIter row;
        for (bool more = model && gtk_tree_model_get_iter_first(model, &row); more;
             more = gtk_tree_model_iter_next(model, &row)) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &row, 0, &text, -1);
            keywords.push_back(text ? text : "");
            g_free(text);
        }
    }
};

TEST_F(SearchMemoryTest, TheSiteListStartsOnTheSiteOfTheLastSearchAndFileNewOnTheFirst)
{
    wxChoice* sites = View()->GetSiteList();
    ASSERT_EQ(sites->GetSelection(), 0) << "no search yet, and no site for the locale";
    Type("teapot");
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(sites); }, 3s)) << FocusName();
    sim.Char(WXK_END);
    ASSERT_TRUE(WaitUntil([&] { return sites->GetSelection() == SiteOf("UK"); }, 3s));
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.co.uk", "teapot")));
    // Chosen but not searched: not the one remembered.
    sim.Char(WXK_UP);
    ASSERT_TRUE(WaitUntil([&] { return sites->GetSelection() == SiteOf("CH"); }, 3s));

    Restart();
    sites = View()->GetSiteList();
    EXPECT_EQ(sites->GetSelection(), SiteOf("UK"));
    EXPECT_EQ(sites->GetCount(), vendrake::kSiteCount);
    sim.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return sites->GetSelection() == 0; }, 5s)) << "File New selects the first site";
}

TEST_F(SearchMemoryTest, BeforeAnySearchTheListStartsOnTheSiteOfTheLocale)
{
    struct Case {
        const char* locale;
        const char* site;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "DE"}, {"en_GB.UTF-8", "UK"}, {"fr_BE.UTF-8", "BEFR"}, {"nl_BE", "BENL"}, {"ja_JP.UTF-8", "US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        CloseFrame();
        setenv("LC_ALL", c.locale, 1);
        StartFrame();
        EXPECT_EQ(View()->GetSiteList()->GetSelection(), SiteOf(c.site));
    }
    // Once a search has been made, its site counts, whatever the locale says.
    Type("kettle");
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusInside(View()->GetSiteList()); }, 3s)) << FocusName();
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return View()->GetSiteList()->GetSelection() == SiteOf("AU"); }, 3s));
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com.au", "kettle")));
    CloseFrame();
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    StartFrame();
    EXPECT_EQ(View()->GetSiteList()->GetSelection(), SiteOf("AU"));
}

TEST_F(SearchMemoryTest, TheKeywordBoxOffersEarlierKeywordsNewestFirstAlsoAfterARestart)
{
    EXPECT_EQ(Remembered(), Keywords{});
    for (const char* keywords : {"red bike", "$HOME sweet", "blue lamp", "red car"})
        SearchTyped(keywords);
    EXPECT_EQ(Remembered(), (Keywords{"red car", "blue lamp", "$HOME sweet", "red bike"}));

    // Typing offers the keywords that begin so, newest first; Down and Enter take one,
    // and Enter again searches it.
    wxUIActionSimulator sim;
    sim.Char('l', wxMOD_CONTROL);
    Type("RE");
    ASSERT_TRUE(WaitUntil([&] { return Offered() == Keywords{"red car", "red bike"}; }, 5s)) << Offered().size();
    sim.Char(WXK_DOWN);
    sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return View()->GetKeywordBox()->GetValue() == "red bike" && Offered().empty(); }, 5s))
        << View()->GetKeywordBox()->GetValue();
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "red bike")));
    EXPECT_EQ(Remembered(), (Keywords{"red bike", "red car", "blue lamp", "$HOME sweet"})) << "moved up, not twice";

    // Enter while they are offered searches what was typed.
    sim.Char('l', wxMOD_CONTROL);
    Type("blue");
    ASSERT_TRUE(WaitUntil([&] { return Offered() == Keywords{"blue lamp"}; }, 5s)) << Offered().size();
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "blue")));
    EXPECT_TRUE(Offered().empty()) << "the keywords just searched are not offered back";
    EXPECT_EQ(Remembered(), (Keywords{"blue", "red bike", "red car", "blue lamp", "$HOME sweet"}));

    // Kept in the settings: a new run offers them, as they were typed.
    Restart();
    EXPECT_EQ(Remembered(), (Keywords{"blue", "red bike", "red car", "blue lamp", "$HOME sweet"}));
    Type("$");
    EXPECT_TRUE(WaitUntil([&] { return Offered() == Keywords{"$HOME sweet"}; }, 5s)) << Offered().size();
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return Offered().empty(); }, 5s));
}

TEST_F(SearchMemoryTest, DeleteInTheOfferedListForgetsTheKeywordsTheCursorIsOn)
{
    for (const char* keywords : {"red bike", "blue lamp", "red car", "red  bike"})
        SearchTyped(keywords);
    EXPECT_EQ(Remembered(), (Keywords{"red bike", "red car", "blue lamp"})) << "red  bike is red bike";

    // The arrow keys put the keywords in the box; Shift+Delete there forgets them, and
    // the box offers what is left of what was typed.
    wxUIActionSimulator sim;
    sim.Char('l', wxMOD_CONTROL);
    Type("re");
    ASSERT_TRUE(WaitUntil([&] { return Offered() == Keywords{"red bike", "red car"}; }, 5s)) << Offered().size();
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return View()->GetKeywordBox()->GetValue() == "red bike"; }, 5s));
    sim.Char(WXK_DELETE, wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return Remembered() == Keywords{"red car", "blue lamp"}; }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return Offered() == Keywords{"red car"}; }, 5s)) << Offered().size();
    EXPECT_EQ(View()->GetKeywordBox()->GetValue(), "re");

    // Delete alone, in the list, does the same.
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return View()->GetKeywordBox()->GetValue() == "red car"; }, 5s));
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return Remembered() == Keywords{"blue lamp"}; }, 5s));
    EXPECT_EQ(View()->GetKeywordBox()->GetValue(), "re");

    // Outside the list Delete deletes text and forgets nothing.
    sim.Char(WXK_HOME);
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return View()->GetKeywordBox()->GetValue() == "e"; }, 5s))
        << View()->GetKeywordBox()->GetValue();
    EXPECT_EQ(Remembered(), Keywords{"blue lamp"});

    // Gone from the file at once.
    const std::string text = guitest::SettingsText();
    EXPECT_EQ(text.find("red"), std::string::npos) << text;
    Restart();
    EXPECT_EQ(Remembered(), Keywords{"blue lamp"});
}

// Typed by xdotool at `delay` ms a key, Enter at once after the last letter, while the
// test's event loop runs.
bool TypeWithEnter(const std::string& text, int delay)
{
    const std::string pace = std::to_string(delay);
    const std::string typed = text + "\n";
    const char* argv[] = {"xdotool", "type", "--delay", pace.c_str(), typed.c_str(), nullptr};
    return g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                         nullptr);
}

// Enter searches what the box holds however fast it was typed, the earlier keywords
// offered or not, and the list goes with it, leaving Alt+digit to the tabs.
TEST_F(SearchMemoryTest, EnterSearchesWhatWasTypedAtAnyTypingSpeed)
{
    SearchTyped("red bicycle bell");
    const std::pair<const char*, int> rounds[] = {{"red bi", 10}, {"red bic", 30}, {"red bicy", 100}};
    for (const auto& [typed, delay] : rounds) {
        wxUIActionSimulator().Char('l', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 3s));
        ASSERT_TRUE(TypeWithEnter(typed, delay));
        EXPECT_TRUE(WaitForPages(SearchUrls("ebay.com", typed)))
            << typed << " at " << delay << " ms a key; the box holds " << View()->GetKeywordBox()->GetValue()
            << ", offering " << Offered().size();
        EXPECT_TRUE(WaitUntil([&] { return Offered().empty(); }, 5s)) << typed << ": the list stays";
        wxUIActionSimulator().Char('2', wxMOD_ALT);
        EXPECT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1; }, 5s)) << typed << ": Alt+2 is lost";
        Sheet()->SetSelection(0);
    }
}

TEST_F(SearchMemoryTest, ClearSearchHistoryAsksFirstAndThenForgetsTheKeywordsInTheFileToo)
{
    EXPECT_FALSE(CommandEnabled(ID_EDIT_CLEAR_HISTORY)) << "nothing to clear";
    SearchTyped("oak table");
    EXPECT_TRUE(CommandEnabled(ID_EDIT_CLEAR_HISTORY));
    auto clearFromTheMenu = [&](MessageBoxAnswerer& answerer) {
        wxUIActionSimulator sim;
        sim.Char('e', wxMOD_ALT);
        sim.Char('h');
        return WaitUntil([&] { return answerer.Seen().size() == 1; }, 10s);
    };
    {
        // Enter gives the default answer, which keeps them.
        MessageBoxAnswerer keep;
        ASSERT_TRUE(clearFromTheMenu(keep));
        EXPECT_EQ(keep.Seen()[0], CFrameCommands::kClearHistoryQuestion);
        EXPECT_TRUE(keep.ClosedByKey());
    }
    EXPECT_EQ(Remembered(), Keywords{"oak table"});
    {
        MessageBoxAnswerer clear('l', wxMOD_ALT);
        ASSERT_TRUE(clearFromTheMenu(clear));
        EXPECT_TRUE(WaitUntil([&] { return Remembered().empty(); }, 5s));
        EXPECT_TRUE(clear.ClosedByKey());
    }
    EXPECT_FALSE(CommandEnabled(ID_EDIT_CLEAR_HISTORY));
    // Gone from the file at once, not only when the window closes.
    const std::string text = guitest::SettingsText();
    EXPECT_EQ(text.find("oak table"), std::string::npos) << text;
    Restart();
    EXPECT_EQ(Remembered(), Keywords{});
}

} // namespace
