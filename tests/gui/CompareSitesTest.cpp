// Comparing national sites side by side, as a person does it: the toolbar button, the
// sites ticked in the dialog, a search typed; the addresses each tab requests through the
// fake web's https; back to the services in one click; the command line's --compare; and
// all of it after a restart.

#include "DialogSteps.h"
#include "MainFrameFixture.h"

#include "CCompareDialog.h"
#include "CWebProcessWatch.h"
#include "CommandLine.h"
#include "Ids.h"

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::DialogSteps;
using guitest::FakeWeb;
using guitest::MainFrameTest;
using guitest::SearchRequests;
using guitest::WaitUntil;

// The dialog's rows: the live sites in the order of the site list (India is not there).
enum Row { US, AU, AT, BENL, BEFR, CA, FR, DE, IT, IE, NL, SG, ES, CH, UK };

class CompareSitesTest : public MainFrameTest {
protected:
    void TearDown() override
    {
        CloseFrame();
        // The tests that follow start on the nine services.
        wxConfigBase::Get()->DeleteGroup("/Compare");
        wxConfigBase::Get()->DeleteGroup("/Tabs");
        wxConfigBase::Get()->Flush();
        MainFrameTest::TearDown();
    }

    void ClickCompareTool()
    {
        const wxRect tool = guitest::ToolScreenRect(m_frame->GetStandardToolBar(), ID_VIEW_COMPARE);
        ASSERT_FALSE(tool.IsEmpty()) << "the Compare Sites button is not shown";
        wxUIActionSimulator sim;
        sim.MouseMove(tool.GetPosition() + wxPoint(tool.width / 2, tool.height / 2));
        guitest::Pump(50ms);
        sim.MouseClick();
    }

    // Ticks `rows` (and only those) in the dialog the button opens, and presses OK.
    void TickSites(const std::vector<Row>& rows)
    {
        auto list = [] {
            CCompareDialog* dialog = guitest::ShownDialog<CCompareDialog>();
            return dialog
                ? dynamic_cast<wxCheckListBox*>(wxWindow::FindWindowByName(CCompareDialog::kSitesName, dialog))
                : nullptr;
        };
        std::vector<DialogSteps::Step> steps{guitest::DialogUp<CCompareDialog>()};
        for (int row = 0; row <= UK; ++row) {
            const bool ticked = std::find(rows.begin(), rows.end(), Row(row)) != rows.end();
            steps.push_back(guitest::ClickCheckBox<wxCheckListBox>(list, row, ticked));
        }
        steps.push_back(guitest::Keys("OK", [](wxUIActionSimulator& sim) { sim.Char('o', wxMOD_ALT); }));
        steps.push_back({"the dialog closes", [] { return guitest::ShownDialog<CCompareDialog>() == nullptr; }});
        DialogSteps run(std::move(steps));
        ClickCompareTool();
        ASSERT_TRUE(WaitUntil([&] { return run.Over(); }, 60s));
        ASSERT_TRUE(run.Finished()) << "not done: " << run.Failure();
    }

    bool AllLoaded(const std::vector<std::string>& urls)
    {
        return Sheet()->GetPageCount() == urls.size() && WaitForPages(urls);
    }

    bool Checked(int id) const
    {
        m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_frame->GetMenuBar()->FindItem(id)->IsChecked();
    }
};

// ---------------------------------------------------------------------------------------
// sites ticked x keywords -> the tabs and the addresses they request.

struct CompareRow {
    const char* name;
    std::vector<Row> ticked;
    const char* keywords;
    std::vector<std::string> titles;
    std::vector<std::string> requested; // in tab order
};

class CompareTableTest : public CompareSitesTest, public testing::WithParamInterface<CompareRow> { };

TEST_P(CompareTableTest, OneTabPerTickedSiteRequestsItsSearchByLowestPriceAndShipping)
{
    const CompareRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(TickSites(row.ticked));
    EXPECT_TRUE(Checked(ID_VIEW_COMPARE));
    EXPECT_EQ(TabTitles(), row.titles);
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch(row.keywords));
    ASSERT_TRUE(AllLoaded(row.requested)) << "not every tab loaded its site's search";
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(row.requested.begin(), row.requested.end()));
    for (const auto& r : FakeWeb::Get().Requests())
        EXPECT_EQ(r.url.rfind("https://", 0), 0u) << r.url;
}

const CompareRow kCompareRows[] = {
    {"UkGermanyFrance",
     {FR, DE, UK},
     "red bike",
     {"France (EUR)", "Germany (EUR)", "United Kingdom (GBP)"},
     {"https://www.ebay.fr/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1",
      "https://www.ebay.de/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1",
      "https://www.ebay.co.uk/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"}},
    {"TwoSitesKeywordsThatLookLikeAnAddress",
     {US, CA},
     "AT&T #2/?x=1 100%",
     {"United States (USD)", "Canada (CAD)"},
     {"https://www.ebay.com/sch/i.html?_nkw=AT%26T%20%232%2F%3Fx%3D1%20100%25&_sop=15&LH_PrefLoc=1",
      "https://www.ebay.ca/sch/i.html?_nkw=AT%26T%20%232%2F%3Fx%3D1%20100%25&_sop=15&LH_PrefLoc=1"}},
    {"BelgiumSwitzerlandSingapore",
     {BENL, BEFR, SG, CH},
     "lamp",
     {"Belgium (Dutch) (EUR)", "Belgium (French) (EUR)", "Singapore (SGD)", "Switzerland (CHF)"},
     {"https://www.benl.ebay.be/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1",
      "https://www.befr.ebay.be/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1",
      "https://www.ebay.com.sg/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1",
      "https://www.ebay.ch/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1"}},
};
INSTANTIATE_TEST_SUITE_P(Sites, CompareTableTest, testing::ValuesIn(kCompareRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------

TEST_F(CompareSitesTest, OneClickGoesBackToTheNineServicesAndTheTicksAreRemembered)
{
    ASSERT_NO_FATAL_FAILURE(TickSites({AT, IT}));
    ASSERT_EQ(Sheet()->GetPageCount(), 2u);
    // A search goes to the ticked sites, whatever the site list shows: it cannot be used.
    wxChoice* siteList = View()->GetSiteList();
    EXPECT_TRUE(WaitUntil([&] { return !siteList->IsEnabled(); }, 5s)) << "the site list is enabled";
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("vase"));
    ASSERT_TRUE(AllLoaded({"https://www.ebay.at/sch/i.html?_nkw=vase&_sop=15&LH_PrefLoc=1",
                           "https://www.ebay.it/sch/i.html?_nkw=vase&_sop=15&LH_PrefLoc=1"}));

    // One click on the same button: the nine services search the same keywords.
    FakeWeb::Get().Clear();
    ClickCompareTool();
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetPageCount() == 9; }, 5s)) << Sheet()->GetPageCount() << " tabs";
    const auto services = SearchUrls("ebay.com", "vase");
    ASSERT_TRUE(AllLoaded(services));
    EXPECT_FALSE(Checked(ID_VIEW_COMPARE));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(services.begin(), services.end()));
    EXPECT_TRUE(WaitUntil([&] { return siteList->IsEnabled(); }, 5s)) << "the site list is disabled";

    // The dialog comes up with the sites ticked last time; OK compares them again.
    auto list = [] {
        CCompareDialog* dialog = guitest::ShownDialog<CCompareDialog>();
        return dialog ? dynamic_cast<wxCheckListBox*>(wxWindow::FindWindowByName(CCompareDialog::kSitesName, dialog))
                      : nullptr;
    };
    std::vector<int> tickedAtFirst;
    DialogSteps run({guitest::DialogUp<CCompareDialog>(),
                     {"the ticks are read",
                      [&] {
                          for (unsigned i = 0; i < list()->GetCount(); ++i)
                              if (list()->IsChecked(i))
                                  tickedAtFirst.push_back(int(i));
                          return true;
                      }},
                     guitest::Keys("OK", [](wxUIActionSimulator& sim) { sim.Char('o', wxMOD_ALT); }),
                     {"the dialog closes", [] { return guitest::ShownDialog<CCompareDialog>() == nullptr; }}});
    ClickCompareTool();
    ASSERT_TRUE(WaitUntil([&] { return run.Over(); }, 30s));
    ASSERT_TRUE(run.Finished()) << run.Failure();
    EXPECT_EQ(tickedAtFirst, (std::vector<int>{AT, IT}));
    EXPECT_EQ(TabTitles(), (std::vector<std::string>{"Austria (EUR)", "Italy (EUR)"}));
}

TEST_F(CompareSitesTest, OkIsOfferedOnlyForTwoToNineSites)
{
    auto list = [] {
        CCompareDialog* dialog = guitest::ShownDialog<CCompareDialog>();
        return dialog ? dynamic_cast<wxCheckListBox*>(wxWindow::FindWindowByName(CCompareDialog::kSitesName, dialog))
                      : nullptr;
    };
    auto okEnabled = [] {
        CCompareDialog* dialog = guitest::ShownDialog<CCompareDialog>();
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return dialog->FindWindow(wxID_OK)->IsEnabled();
    };
    std::vector<std::pair<int, bool>> seen; // ticked, OK enabled
    std::string announced;                  // the list's name for screen readers
    std::vector<DialogSteps::Step> steps{guitest::DialogUp<CCompareDialog>()};
    steps.push_back({"the list's name read", [&] {
                         GtkWidget* tree = gtk_bin_get_child(GTK_BIN(list()->GetHandle()));
                         const char* name = atk_object_get_name(gtk_widget_get_accessible(tree));
                         announced = name ? name : "";
                         return true;
                     }});
    steps.push_back({"none ticked", [&] { return seen.emplace_back(0, okEnabled()), true; }});
    for (int row = 0; row < 10; ++row) {
        steps.push_back(guitest::ClickCheckBox<wxCheckListBox>(list, row, true));
        steps.push_back({"count", [&, row] { return seen.emplace_back(row + 1, okEnabled()), true; }});
    }
    steps.push_back(guitest::Keys("Cancel", [](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); }));
    steps.push_back({"the dialog closes", [] { return guitest::ShownDialog<CCompareDialog>() == nullptr; }});
    DialogSteps run(std::move(steps));
    ClickCompareTool();
    ASSERT_TRUE(WaitUntil([&] { return run.Over(); }, 90s));
    ASSERT_TRUE(run.Finished()) << run.Failure();
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {2, true},  {3, true},
                                                        {4, true},  {5, true},  {6, true},  {7, true},
                                                        {8, true},  {9, true},  {10, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(announced, "Sites to search side by side (2 to 9):");
    // Cancelled: the services stay.
    EXPECT_EQ(Sheet()->GetPageCount(), 9u);
    EXPECT_FALSE(Checked(ID_VIEW_COMPARE));
}

TEST_F(CompareSitesTest, TheCommandLineComparesAndTheComparisonIsKeptAfterARestart)
{
    const vendrake::CommandLine line = vendrake::ParseCommandLine({"--compare", "UK,DE,FR", "red", "bike"});
    ASSERT_EQ(line.error, "");
    m_frame->FollowCommandLine(line);
    const std::vector<std::string> urls = {"https://www.ebay.co.uk/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1",
                                           "https://www.ebay.de/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1",
                                           "https://www.ebay.fr/sch/i.html?_nkw=red%20bike&_sop=15&LH_PrefLoc=1"};
    ASSERT_TRUE(AllLoaded(urls));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(urls.begin(), urls.end()));
    EXPECT_EQ(TabTitles(), (std::vector<std::string>{"United Kingdom (GBP)", "Germany (EUR)", "France (EUR)"}));

    // Germany in front, with a click on its tab.
    GtkWidget* label =
        gtk_notebook_get_tab_label(GTK_NOTEBOOK(Sheet()->GetHandle()), Sheet()->GetResultPage(1)->GetHandle());
    wxUIActionSimulator sim;
    sim.MouseMove(guitest::ScreenCenter(label));
    guitest::Pump(50ms);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1; }, 5s));

    CloseFrame();
    {
        const std::string text = guitest::SettingsText();
        EXPECT_NE(text.find("Sites=UK,DE,FR"), std::string::npos) << text;
        EXPECT_NE(text.find("Showing=1"), std::string::npos) << text;
    }
    FakeWeb::Get().Clear();
    StartFrame();
    EXPECT_TRUE(Checked(ID_VIEW_COMPARE));
    EXPECT_EQ(TabTitles(), (std::vector<std::string>{"United Kingdom (GBP)", "Germany (EUR)", "France (EUR)"}));
    EXPECT_EQ(Sheet()->GetSelection(), 1);
    // Nothing was searched at the start; the next search goes to the three sites.
    EXPECT_TRUE(SearchRequests().empty());
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("lamp"));
    ASSERT_TRUE(AllLoaded({"https://www.ebay.co.uk/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1",
                           "https://www.ebay.de/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1",
                           "https://www.ebay.fr/sch/i.html?_nkw=lamp&_sop=15&LH_PrefLoc=1"}));
}

TEST_F(CompareSitesTest, ACrashIsRecoveredAndAFailedSiteIsMarkedAsForTheServices)
{
    // Germany's site does not answer; its tab gets the failed mark and the others load.
    guitest::HostMode broken("www.ebay.de", "reset");
    m_frame->FollowCommandLine(vendrake::ParseCommandLine({"--compare", "UK,DE,FR", "kettle"}));
    const std::string uk = "https://www.ebay.co.uk/sch/i.html?_nkw=kettle&_sop=15&LH_PrefLoc=1";
    const std::string de = "https://www.ebay.de/sch/i.html?_nkw=kettle&_sop=15&LH_PrefLoc=1";
    const std::string fr = "https://www.ebay.fr/sch/i.html?_nkw=kettle&_sop=15&LH_PrefLoc=1";
    ASSERT_TRUE(WaitUntil([&] {
        return Sheet()->IsPageFailed(1) && !Sheet()->IsPageBusy(0) && !Sheet()->IsPageBusy(2) &&
            guitest::CurrentUri(ViewOf(0)) == uk && guitest::CurrentUri(ViewOf(2)) == fr;
    })) << "the German tab was not marked as failed";
    EXPECT_EQ(Sheet()->GetResultPage(1)->Browser().FailedAddress(), de);
    EXPECT_FALSE(Sheet()->IsPageFailed(0));
    EXPECT_FALSE(Sheet()->IsPageFailed(2));

    // The web process ends: each tab loads its own site's search again by itself.
    broken.End();
    std::vector<pid_t> pids;
    ASSERT_TRUE(WaitUntil([&] { return !(pids = CWebProcessWatch::WebProcesses()).empty(); }));
    int ended = 0;
    g_signal_connect_swapped(ViewOf(0), "web-process-terminated", G_CALLBACK(+[](int* n) { ++*n; }), &ended);
    FakeWeb::Get().Clear();
    for (pid_t pid : pids)
        kill(pid, SIGKILL);
    // Seen ended, then loaded again from the fake web.
    EXPECT_TRUE(WaitUntil([&] {
        return ended > 0 && SearchRequests().count(uk) == 1 && SearchRequests().count(fr) == 1 &&
            guitest::CurrentUri(ViewOf(0)) == uk && guitest::CurrentUri(ViewOf(2)) == fr &&
            !guitest::IsLoading(ViewOf(0)) && !guitest::IsLoading(ViewOf(2)) &&
            !Sheet()->GetResultPage(0)->Browser().ShowsErrorPage() &&
            !Sheet()->GetResultPage(2)->Browser().ShowsErrorPage() &&
            guitest::RunScript(ViewOf(0), "document.title").rfind("Result ", 0) == 0 &&
            guitest::RunScript(ViewOf(2), "document.title").rfind("Result ", 0) == 0;
    })) << "the tabs did not come back after the crash";
    g_signal_handlers_disconnect_by_data(ViewOf(0), &ended);
}

} // namespace
