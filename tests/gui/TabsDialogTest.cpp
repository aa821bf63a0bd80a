// View, Tabs...: the services shown and their order, and searches of one's own from an
// address template, chosen in the real dialog with clicks and keys; what the tabs then
// request through the fake web; and all of it after a restart.

#include "DialogSteps.h"
#include "MainFrameFixture.h"

#include "CTabsDialog.h"
#include "Ids.h"

#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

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

template <class T> T* InDialog(const char* name)
{
    CTabsDialog* dialog = guitest::ShownDialog<CTabsDialog>();
    return dialog ? dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog)) : nullptr;
}

wxCheckListBox* Services()
{
    return InDialog<wxCheckListBox>(CTabsDialog::kServicesName);
}

std::string Problem()
{
    wxStaticText* problem = InDialog<wxStaticText>(CTabsDialog::kProblemName);
    return problem ? problem->GetLabel().utf8_string() : "";
}

DialogSteps::Step AltKey(char key)
{
    return guitest::Keys(std::string("Alt+") + key, [key](wxUIActionSimulator& sim) { sim.Char(key, wxMOD_ALT); });
}

// Types `text` into the field `name`, once `reach` has given it the focus.
std::vector<DialogSteps::Step> TypeInto(DialogSteps::Step reach, const char* name, std::string text)
{
    return {
        std::move(reach),
        {std::string("the focus in ") + name,
         [name] {
             wxWindow* field = InDialog<wxWindow>(name);
             return field && wxWindow::FindFocus() == field;
         }},
        guitest::Keys(std::string("typing into ") + name, [text](wxUIActionSimulator& sim) { sim.Text(text.c_str()); }),
        {std::string("the text in ") + name, [name, text] {
             auto* field = InDialog<wxTextCtrl>(name);
             return field && field->GetValue().utf8_string() == text;
         }}};
}

DialogSteps::Step ProblemSays(std::string text)
{
    return {"the dialog says: " + text, [text] { return Problem() == text; }};
}

std::vector<DialogSteps::Step> PressOk()
{
    return {AltKey('o'), {"the dialog closes", [] { return guitest::ShownDialog<CTabsDialog>() == nullptr; }}};
}

class TabsDialogTest : public MainFrameTest {
protected:
    void TearDown() override
    {
        CloseFrame();
        // The tests that follow start on the nine services.
        wxConfigBase::Get()->DeleteGroup("/Tabs");
        wxConfigBase::Get()->DeleteGroup("/Compare");
        wxConfigBase::Get()->Flush();
        MainFrameTest::TearDown();
    }

    // Opens View, Tabs... with the keys and runs `steps` in the dialog.
    void InTabsDialog(std::vector<DialogSteps::Step> steps)
    {
        steps.insert(steps.begin(), guitest::DialogUp<CTabsDialog>());
        DialogSteps run(std::move(steps));
        wxUIActionSimulator sim;
        sim.Char('v', wxMOD_ALT);
        ASSERT_TRUE(WaitUntil([] { return MenuShown(); }, 5s)) << "the View menu did not open";
        sim.Char('a'); // T&abs...
        ASSERT_TRUE(WaitUntil([&] { return run.Over(); }, 120s));
        ASSERT_TRUE(run.Finished()) << "not done: " << run.Failure();
    }
};

TEST_F(TabsDialogTest, HiddenServicesAreNotLoadedAndTheOrderAndTheFrontTabAreKept)
{
    // Five services hidden (Deal Finder, eBay Stores, Want It Now, Reviews, Price
    // Comparison), Price Trend moved up to the top.
    std::vector<DialogSteps::Step> steps;
    for (int row : {1, 3, 4, 6, 7})
        steps.push_back(guitest::ClickCheckBox<wxCheckListBox>(&Services, row, false));
    // The list by its label's key, and its last row with End.
    steps.push_back(AltKey('s'));
    steps.push_back({"the focus in the list", [] {
                         GtkWidget* focus =
                             gtk_window_get_focus(GTK_WINDOW(guitest::ShownDialog<CTabsDialog>()->GetHandle()));
                         return focus && gtk_widget_is_ancestor(focus, Services()->GetHandle());
                     }});
    steps.push_back(guitest::Keys("End", [](wxUIActionSimulator& sim) { sim.Char(WXK_END); }));
    steps.push_back({"Price Trend selected", [] { return Services()->GetSelection() == 8; }});
    for (int row = 8; row > 0; --row) {
        steps.push_back(AltKey('u'));
        steps.push_back({"moved up", [row] { return Services()->GetSelection() == row - 1; }});
    }
    for (auto& step : PressOk())
        steps.push_back(std::move(step));
    ASSERT_NO_FATAL_FAILURE(InTabsDialog(std::move(steps)));

    const std::vector<std::string> shown = {"Price Trend", "Regular Search", "Free Shipping", "Giving Works"};
    EXPECT_EQ(TabTitles(), shown);
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("red bike"));
    // The fixture searches with the classic addresses.
    const std::vector<std::string> urls = {
        "http://www.pricetrends.com/red-bike-s.htm",
        vendrake::g_services[0].rule("ebay.com", "red bike"),
        vendrake::g_services[2].rule("ebay.com", "red bike"),
        vendrake::g_services[5].rule("ebay.com", "red bike"),
    };
    ASSERT_TRUE(WaitForPages(urls));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(urls.begin(), urls.end())) << "four requests per search";

    // Free Shipping in front (Alt+3), then a restart.
    wxUIActionSimulator().Char('3', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 2; }, 5s));
    CloseFrame();
    {
        const std::string text = guitest::SettingsText();
        EXPECT_NE(text.find("Services=price-trend,regular,free-shipping,giving-works"), std::string::npos) << text;
        EXPECT_NE(text.find("Tab=free-shipping"), std::string::npos) << text;
    }
    FakeWeb::Get().Clear();
    StartFrame();
    EXPECT_EQ(TabTitles(), shown);
    EXPECT_EQ(Sheet()->GetSelection(), 2);
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("lamp"));
    const std::vector<std::string> lamp = {
        "http://www.pricetrends.com/lamp-s.htm",
        vendrake::g_services[0].rule("ebay.com", "lamp"),
        vendrake::g_services[2].rule("ebay.com", "lamp"),
        vendrake::g_services[5].rule("ebay.com", "lamp"),
    };
    ASSERT_TRUE(WaitForPages(lamp));
    EXPECT_EQ(SearchRequests(), std::multiset<std::string>(lamp.begin(), lamp.end()));
}

TEST_F(TabsDialogTest, TheLastShownServiceCannotBeHidden)
{
    // On a 1024 x 768 screen all of it shows; the list scrolls to the rows it hides.
    wxSize dialogSize;
    std::vector<DialogSteps::Step> steps{{"the dialog's size", [&] {
                                              dialogSize = guitest::ShownDialog<CTabsDialog>()->GetSize();
                                              return true;
                                          }}};
    for (int row = 0; row < 8; ++row)
        steps.push_back(guitest::ClickCheckBox<wxCheckListBox>(&Services, row, false));
    steps.push_back(guitest::ClickCheckBox<wxCheckListBox>(&Services, 8, false));
    // The click arrives, the box is ticked again at once and the dialog says why.
    steps.back().done = [inner = steps.back().done] {
        inner();
        return Problem() == "At least one service stays shown.";
    };
    steps.push_back({"the last stays ticked", [] { return Services()->IsChecked(8); }});
    for (auto& step : PressOk())
        steps.push_back(std::move(step));
    ASSERT_NO_FATAL_FAILURE(InTabsDialog(std::move(steps)));
    EXPECT_EQ(TabTitles(), std::vector<std::string>{"Price Trend"});
    EXPECT_LE(dialogSize.x, 1024);
    EXPECT_LE(dialogSize.y, 768 - 48) << "room for a desktop's panel";
}

TEST_F(TabsDialogTest, ASearchOfOnesOwnIsCheckedRequestedWithEncodedKeywordsAndKept)
{
    const std::string sold = "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1&LH_Complete=1";
    std::vector<DialogSteps::Step> steps;
    auto add = [&](std::vector<DialogSteps::Step> more) {
        for (auto& step : more)
            steps.push_back(std::move(step));
    };
    // Refused with a clear message: another scheme, the keywords in the host or path.
    struct Refused {
        const char* address;
        const char* problem;
    };
    const Refused refused[] = {
        {"javascript:alert(1)//?{keywords}", "The address must begin with http:// or https://."},
        {"https://{keywords}.example/?q=1",
         "The host name may hold only letters, digits, dots, hyphens, {domain} and "
         "a port."},
        {"https://www.{domain}/sch/{keywords}", "{keywords} may stand only in the query, after \"?\"."},
    };
    add(TypeInto(AltKey('t'), CTabsDialog::kTitleName, "Sold"));
    for (const Refused& r : refused) {
        add({{"the address field emptied", [] {
                  auto* field = InDialog<wxTextCtrl>(CTabsDialog::kAddressName);
                  return field && (field->Clear(), true);
              }}});
        add(TypeInto(AltKey('m'), CTabsDialog::kAddressName, r.address));
        add({AltKey('a'), ProblemSays(r.problem)});
    }
    add({{"the address field emptied", [] {
              auto* field = InDialog<wxTextCtrl>(CTabsDialog::kAddressName);
              return field && (field->Clear(), true);
          }}});
    add(TypeInto(AltKey('m'), CTabsDialog::kAddressName, sold));
    add({AltKey('a'), {"added", [] {
                           auto* list = InDialog<wxListBox>(CTabsDialog::kSearchesName);
                           return list && list->GetCount() == 1 && Problem().empty();
                       }}});
    add(PressOk());
    ASSERT_NO_FATAL_FAILURE(InTabsDialog(std::move(steps)));

    ASSERT_EQ(Sheet()->GetPageCount(), 10u);
    EXPECT_EQ(Sheet()->GetPageText(9).utf8_string(), "Sold");
    // Its address as typed above the page, "&" and all.
    wxWindow* description = Sheet()->GetResultPage(9)->FindWindow(CBrowserBasePg::IDC_DESCRIPTION);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(std::string(gtk_label_get_text(GTK_LABEL(description->GetHandle()))), "Your own search: " + sold);
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("AT&T #2/?{domain} 100%"));
    const std::string expected = "https://www.ebay.com/sch/i.html?_nkw=AT%26T%20%232%2F%3F%7Bdomain%7D%20100%25"
                                 "&LH_Sold=1&LH_Complete=1";
    ASSERT_TRUE(WaitUntil([&] { return guitest::CurrentUri(ViewOf(9)) == expected && !guitest::IsLoading(ViewOf(9)); }))
        << guitest::CurrentUri(ViewOf(9));
    EXPECT_EQ(SearchRequests().count(expected), 1u);

    // Kept: after a restart the tab is there and requests the same address.
    CloseFrame();
    FakeWeb::Get().Clear();
    StartFrame();
    ASSERT_EQ(Sheet()->GetPageCount(), 10u);
    EXPECT_EQ(Sheet()->GetPageText(9).utf8_string(), "Sold");
    ASSERT_NO_FATAL_FAILURE(TypeAndSearch("tea & milk"));
    const std::string tea = "https://www.ebay.com/sch/i.html?_nkw=tea%20%26%20milk&LH_Sold=1&LH_Complete=1";
    EXPECT_TRUE(WaitUntil([&] { return SearchRequests().count(tea) == 1; })) << guitest::CurrentUri(ViewOf(9));
}

TEST_F(TabsDialogTest, ADamagedChoiceInTheSettingsGivesTheNineAndDropsTheDamagedSearch)
{
    CloseFrame();
    wxConfigBase::Get()->Write("/Tabs/Services", "regular,auctions");
    wxConfigBase::Get()->Write("/Tabs/Searches/1", "javascript:x?{keywords} Run");
    wxConfigBase::Get()->Write("/Tabs/Searches/2", "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_Sold=1 Sold");
    // The dialog refuses a second search of a title; so does the file.
    wxConfigBase::Get()->Write("/Tabs/Searches/3", "https://www.{domain}/sch/i.html?_nkw={keywords}&LH_BIN=1 Sold");
    testing::internal::CaptureStderr();
    StartFrame();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TabTitles(),
              (std::vector<std::string>{"Regular Search", "Deal Finder", "Free Shipping", "eBay Stores", "Want It Now",
                                        "Giving Works", "Reviews", "Price Comparison", "Price Trend", "Sold"}));
    EXPECT_NE(written.find("vendrake: the tabs to show hold the unknown service 'auctions'; showing all nine "
                           "services\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("vendrake: the own search 1 in the settings is dropped: The address must begin with "
                           "http:// or https://.\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("vendrake: the own search 3 in the settings is dropped: A search of that title is already "
                           "there.\n"),
              std::string::npos)
        << written;
}

} // namespace

namespace {

// What a screen reader announces for a control of the dialog: the name of the widget
// that takes the focus (for a list, the tree inside it).
std::string AnnouncedName(wxWindow* control)
{
    GtkWidget* widget = control->GetHandle();
    if (GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? name : "";
}

TEST_F(TabsDialogTest, ScreenReadersFindTheDialogsControlsByTheirLabels)
{
    std::vector<std::pair<std::string, std::string>> names;
    auto read = [&] {
        for (const char* name : {CTabsDialog::kServicesName, CTabsDialog::kSearchesName, CTabsDialog::kTitleName,
                                 CTabsDialog::kAddressName, CTabsDialog::kProblemName})
            names.emplace_back(name, AnnouncedName(InDialog<wxWindow>(name)));
        return true;
    };
    std::vector<DialogSteps::Step> steps{
        {"the names are read", read},
        guitest::Keys("Cancel", [](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); }),
        {"the dialog closes", [] { return !guitest::ShownDialog<CTabsDialog>(); }}};
    ASSERT_NO_FATAL_FAILURE(InTabsDialog(std::move(steps)));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"services", "Services shown as tabs, in this order:"},
        {"searches", "Searches of your own, after the services:"},
        {"title", "Title:"},
        {"address", "Address template ({keywords} and {domain} are filled in):"},
        {"problem", "Problem"},
    };
    EXPECT_EQ(names, expected);
    // Cancelled: nothing changed.
    EXPECT_EQ(Sheet()->GetPageCount(), 9u);
}

} // namespace
