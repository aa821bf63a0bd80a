// Compare Sites' Together view, as a person and a screen reader find it: three national
// sites compared, whose pages (tests/fakeweb/listingpages.py) list known prices in euros,
// pounds and Swiss francs; the European Central Bank's rates from the fake web's
// www.ecb.europa.eu (tests/fakeweb/ratespages.py); the table read through its accessible
// cells, the currency chosen with the keys, a row opened with Enter, and the view without
// rates when the bank does not answer.

#include "DialogSteps.h"
#include "MainFrameFixture.h"

#include "CRatesKeeper.h"
#include "CTogetherView.h"
#include "CommandLine.h"

#include <atk/atk.h>
#include <wx/dataview.h>

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using guitest::FakeWeb;
using guitest::HostMode;
using guitest::MainFrameTest;
using guitest::WaitUntil;
using Rows = std::vector<std::vector<std::string>>;

// The day of the fake bank's rates: GBP 0.84 and CHF 0.94 to the euro, USD 1.085.
constexpr const char* kRatesDay = "2026-03-13";
const std::string kNoRates = "No exchange rates: they could not be fetched. Each site's prices are in its own "
                             "currency and are not sorted across sites.";

class TogetherViewTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        // Every test fetches the rates afresh, or finds none.
        std::filesystem::remove(CRatesKeeper::DefaultPath());
        // Each in a place of its own: a HostMode moved would end its mode.
        m_pages.push_back(std::make_unique<HostMode>("www.ebay.de", "listings:s-item-DE"));
        m_pages.push_back(std::make_unique<HostMode>("www.ebay.co.uk", "listings:s-card-UK"));
        m_pages.push_back(std::make_unique<HostMode>("www.ebay.ch", "listings:s-item-CH"));
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        CloseFrame();
        wxConfigBase::Get()->DeleteGroup("/Compare");
        wxConfigBase::Get()->DeleteGroup("/Tabs");
        wxConfigBase::Get()->Flush();
        m_pages.clear();
        MainFrameTest::TearDown();
    }

    CTogetherView* Together() const { return View()->GetTogether(); }

    void CompareAndSearch()
    {
        m_frame->FollowCommandLine(vendrake::ParseCommandLine({"--compare", "DE,UK,CH", "red", "bike"}));
        ASSERT_TRUE(WaitUntil([&] { return Together()->IsShown() && Together()->GetRows().size() == 9; }, 30s))
            << "the three sites' listings did not show together: " << Together()->GetNote() << "\n"
            << testing::PrintToString(Shown());
    }

    // The table as a screen reader reads it: the accessible name of the tree view, and the
    // name of each of its cells.
    Rows ReadAloud(std::string& name) const
    {
        GtkWidget* tree = gtk_bin_get_child(GTK_BIN(Together()->GetTable()->GetHandle()));
        AtkObject* table = gtk_widget_get_accessible(tree);
        name = atk_object_get_name(table) ? atk_object_get_name(table) : "";
        Rows rows;
        if (!ATK_IS_TABLE(table))
            return rows;
        const int columns = atk_table_get_n_columns(ATK_TABLE(table));
        for (int row = 0; row < atk_table_get_n_rows(ATK_TABLE(table)); ++row) {
            std::vector<std::string>& cells = rows.emplace_back();
            for (int column = 0; column < columns; ++column) {
                AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, column);
                const char* text = cell ? atk_object_get_name(cell) : nullptr;
                cells.push_back(text ? text : "");
                if (cell)
                    g_object_unref(cell);
            }
        }
        return rows;
    }

    Rows Shown() const
    {
        Rows rows;
        for (const auto& row : Together()->GetRows()) {
            std::vector<std::string>& cells = rows.emplace_back();
            for (const wxString& cell : row)
                cells.push_back(cell.utf8_string());
        }
        return rows;
    }

    std::vector<std::unique_ptr<HostMode>> m_pages;
};

TEST_F(TogetherViewTest, ListsTheSitesCheapestFirstInThePersonsCurrencyAndOpensARowInItsSitesTab)
{
    ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
    // The locale names no country: dollars, as the site list starts on the United States.
    const std::string dated =
        "Cheapest first in USD, at the European Central Bank's rates of " + std::string(kRatesDay) + ".";
    ASSERT_TRUE(WaitUntil([&] { return Together()->GetNote().utf8_string() == dated; }, 30s)) << Together()->GetNote();
    EXPECT_EQ(Shown().front(), (std::vector<std::string>{"Germany", "Red bike one", "EUR 12.34", "USD 13.39"}));

    // The person's currency, chosen as a person does: a click opens the list beside the
    // table, Home goes to its first entry, the euro, and Enter takes it.
    wxUIActionSimulator sim;
    wxWindow* currency = wxWindow::FindWindowByName(CTogetherView::kCurrencyName, Together());
    ASSERT_NE(currency, nullptr);
    sim.MouseMove(currency->GetScreenRect().GetPosition() + currency->GetSize() / 2);
    guitest::Pump(50ms);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([] { return MenuShown(); }, 5s)) << "the list of currencies did not open";
    sim.Char(WXK_HOME);
    guitest::Pump(50ms);
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Together()->GetCurrency() == "EUR"; }, 5s)) << "the euro was not chosen";

    // Price + shipping 12.34, 20.00 and 1234.56 on each site, in its own currency: at 0.84
    // pounds and 0.94 francs to the euro the three sites alternate.
    const Rows expected = {
        {"Germany", "Red bike one", "EUR 12.34", "EUR 12.34"},
        {"Switzerland", "Red bike one", "CHF 12.34", "EUR 13.13"},
        {"United Kingdom", "Red bike one", "GBP 12.34", "EUR 14.69"},
        {"Germany", "Red bike two", "EUR 20.00", "EUR 20.00"},
        {"Switzerland", "Red bike two", "CHF 20.00", "EUR 21.28"},
        {"United Kingdom", "Red bike two", "GBP 20.00", "EUR 23.81"},
        {"Germany", "Red bike three", "EUR 1234.56", "EUR 1234.56"},
        {"Switzerland", "Red bike three", "CHF 1234.56", "EUR 1313.36"},
        {"United Kingdom", "Red bike three", "GBP 1234.56", "EUR 1469.71"},
    };
    EXPECT_EQ(Shown(), expected);
    std::string name;
    EXPECT_EQ(ReadAloud(name), expected) << "screen readers read other cells";
    EXPECT_EQ(name, "Together: the compared sites' listings, cheapest first");
    EXPECT_EQ(Together()->GetNote().utf8_string(),
              "Cheapest first in EUR, at the European Central Bank's rates of " + std::string(kRatesDay) + ".");
    EXPECT_EQ(Together()->GetTable()->GetColumn(3)->GetTitle(), "In EUR");

    // The third row, clicked and opened with Enter: the British listing, in the British tab.
    wxPoint where;
    ASSERT_TRUE(WaitUntil([&] { return guitest::ListRowOnScreen(*Together()->GetTable(), 2, false, where); }, 5s));
    sim.MouseMove(where);
    guitest::Pump(50ms);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return Together()->GetTable()->GetSelectedRow() == 2; }, 5s));
    sim.Char(WXK_RETURN);
    const std::string item = "https://www.ebay.co.uk/itm/111111111111";
    EXPECT_TRUE(WaitUntil([&] { return Sheet()->GetSelection() == 1 && guitest::CurrentUri(ViewOf(1)) == item; }))
        << "the listing did not open in the United Kingdom's tab";
    EXPECT_EQ(Shown(), expected) << "a listing opened in a tab is no new search";

    // Chosen, the currency is kept; the rates fetched today are not fetched again.
    Restart();
    EXPECT_EQ(Together()->GetCurrency(), "EUR");
    EXPECT_NE(guitest::SettingsText().find("Currency=EUR"), std::string::npos);
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
    EXPECT_EQ(Shown(), expected);
    for (const auto& request : FakeWeb::Get().Requests())
        EXPECT_NE(request.url, vendrake::kEuroRatesAddress) << "the rates were fetched twice in a day";
}

TEST_F(TogetherViewTest, WithoutRatesEachSiteKeepsItsCurrencyUnsortedAcrossSitesAndTheViewSaysWhy)
{
    for (const char* failure : {"status:503", "rates:damaged"}) {
        SCOPED_TRACE(failure);
        HostMode bank("www.ecb.europa.eu", failure);
        Restart();
        ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
        ASSERT_TRUE(WaitUntil([&] { return Together()->GetNote().utf8_string() == kNoRates; }, 30s))
            << Together()->GetNote();
        // The sites in their tabs' order, each cheapest first, in its own currency only.
        const Rows expected = {
            {"Germany", "Red bike one", "EUR 12.34", ""},
            {"Germany", "Red bike two", "EUR 20.00", ""},
            {"Germany", "Red bike three", "EUR 1234.56", ""},
            {"United Kingdom", "Red bike one", "GBP 12.34", ""},
            {"United Kingdom", "Red bike two", "GBP 20.00", ""},
            {"United Kingdom", "Red bike three", "GBP 1234.56", ""},
            {"Switzerland", "Red bike one", "CHF 12.34", ""},
            {"Switzerland", "Red bike two", "CHF 20.00", ""},
            {"Switzerland", "Red bike three", "CHF 1234.56", ""},
        };
        EXPECT_EQ(Shown(), expected);
        std::string name;
        EXPECT_EQ(ReadAloud(name), expected);
        EXPECT_FALSE(std::filesystem::exists(CRatesKeeper::DefaultPath())) << "a failed fetch kept a file";
        CloseFrame();
    }
}

TEST_F(TogetherViewTest, AltWithTheLabelsLetterTakesTheFocusToTheCurrencyAndTheKeysChooseOne)
{
    ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
    wxUIActionSimulator sim;
    wxWindow* currency = wxWindow::FindWindowByName(CTogetherView::kCurrencyName, Together());
    ASSERT_NE(currency, nullptr);
    // The focus goes to the button inside the list, which wx does not name as the list.
    const auto focusInCurrency = [&] {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_frame->GetHandle()));
        return focus && (focus == currency->GetHandle() || gtk_widget_is_ancestor(focus, currency->GetHandle()));
    };
    sim.Char('y', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil(focusInCurrency, 5s)) << "Alt+Y did not reach the list of currencies";
    sim.Char(WXK_SPACE);
    ASSERT_TRUE(WaitUntil([] { return MenuShown(); }, 5s)) << "Space did not open the list of currencies";
    sim.Char(WXK_HOME);
    guitest::Pump(50ms);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Together()->GetCurrency() == "EUR"; }, 5s)) << "the euro was not chosen";
}

TEST_F(TogetherViewTest, TheKeptRatesAreReadWhenFirstWantedNotAsTheWindowStarts)
{
    // Kept after the window started, fetched today: a window that had read the file as it
    // started would have none, and fetch them.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const vendrake::EuroRates kept{.day = {2026, 3, 12},
                                   .fetched = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                   .perEuro = {{"CHF", 0.94}, {"GBP", 0.84}, {"USD", 1.085}}};
    std::string error;
    ASSERT_TRUE(vendrake::atomic_file::Replace(CRatesKeeper::DefaultPath(), vendrake::FormatRatesFile(kept), error))
        << error;
    FakeWeb::Get().Clear();
    ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Together()->GetNote().utf8_string() ==
                "Cheapest first in USD, at the European Central Bank's rates of 2026-03-12.";
        },
        30s))
        << Together()->GetNote();
    for (const auto& request : FakeWeb::Get().Requests())
        EXPECT_NE(request.url, vendrake::kEuroRatesAddress) << "rates kept from today were fetched again";
}

TEST_F(TogetherViewTest, ADamagedRatesFileIsFetchedAgainAndBackToTheServicesHidesTheView)
{
    CloseFrame();
    const std::string path = CRatesKeeper::DefaultPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        std::ofstream damaged(path);
        damaged << "day 2026-03-13\nfetched 2026-03-13\nGBP \x01\n";
    }
    StartFrame();
    ASSERT_NO_FATAL_FAILURE(CompareAndSearch());
    ASSERT_TRUE(WaitUntil([&] { return Together()->GetRates().Rates().has_value(); }, 30s)) << Together()->GetNote();
    std::ifstream kept(path);
    const std::string text(std::istreambuf_iterator<char>(kept), {});
    EXPECT_EQ(text.rfind("day " + std::string(kRatesDay) + "\nfetched ", 0), 0u) << text;
    EXPECT_NE(text.find("\nGBP 0.84\n"), std::string::npos) << text;

    // View, Compare Sites, while comparing: back to the nine services, and the view goes
    // with the sites.
    ASSERT_NO_FATAL_FAILURE(Choose('c'));
    EXPECT_TRUE(WaitUntil([&] { return Sheet()->GetPageCount() == 9 && !Together()->IsShown(); }, 10s));
}

} // namespace
