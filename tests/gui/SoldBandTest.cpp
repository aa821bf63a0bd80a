// The band over the sold-listings tab, as a person and a screen reader find it: the
// listing reader's script runs in the tab's page (eBay-like pages of the fake web, in
// both of eBay's markups and in several sites' formats), the core reads what it returns,
// and the band says what the listings sold for, or that it shows no figures.

#include "SheetFixture.h"

#include "AddressSets.h"
#include "CSoldBand.h"
#include "ServicePages.h"
#include "SiteTable.h"

#include <atk/atk.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using guitest::HostMode;
using guitest::LoadedAt;
using guitest::SheetTest;
using guitest::WaitUntil;
using vendrake::AddressSet;
using vendrake::Service;

// What the pages of tests/fakeweb/listingpages.py sold, read right: three of the four
// listings (the fourth has a range of prices), eBay's placeholder and the listing after
// the "fewer words" separator not counted.
std::string SoldText(const std::string& currency)
{
    return "3 sold from 2026-10-01 to 2026-10-05: median " + currency + " 20.00, lowest " + currency +
        " 12.34, highest " + currency + " 1234.56, price + shipping. 1 more could not be read and are left out.";
}

const std::string kNoFigures = "No sold listings could be read on this page, so it shows no figures.";

class SoldBandTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // Only today's sold-listings tab: each search loads one page.
        m_sheet->SetAddressSet(AddressSet::Current, false);
        SheetTabs tabs;
        tabs.services = {Service::PriceTrend};
        m_sheet->SetTabs(tabs, false);
    }

    // Searches on the site `code` with the fake web answering the sold tab's address with
    // the listings page `page`; the band's text as screen readers get it, once it shows.
    std::string SearchAndRead(const char* code, const std::string& page)
    {
        std::size_t site = 0;
        while (site < vendrake::kSiteCount && std::string(vendrake::g_sites[site].pszSiteCode) != code)
            ++site;
        const std::string domain = vendrake::g_sites[site].pszDomain;
        const std::string url =
            vendrake::GetSearchTarget(AddressSet::Current, Service::PriceTrend, domain, "red bike").url;
        EXPECT_FALSE(url.empty());
        HostMode mode(guitest::HostOf(url), "listings:" + page);
        m_sheet->Search({domain, "red bike"});
        auto* sold = dynamic_cast<CServicePg*>(Page(0));
        const bool shown =
            WaitUntil([&] { return LoadedAt(Page(0), url) && sold->GetSoldBand() && sold->GetSoldBand()->IsShown(); });
        EXPECT_TRUE(shown) << "the band did not show over " << url;
        if (!shown)
            return {};
        AtkObject* band = gtk_widget_get_accessible(sold->GetSoldBand()->GetHandle());
        EXPECT_STREQ(atk_object_get_name(band), "What it sold for");
        const std::string read = atk_object_get_description(band);
        EXPECT_EQ(read, sold->GetSoldBand()->GetText().utf8_string()) << "screen readers read other words";
        return read;
    }
};

struct SoldPageRow {
    const char* site;
    const char* form;
    const char* currency;
};

class SoldBandFormsTest : public SoldBandTest, public testing::WithParamInterface<SoldPageRow> { };

TEST_P(SoldBandFormsTest, SaysWhatTheListingsSoldForInTheSitesCurrency)
{
    const SoldPageRow& row = GetParam();
    EXPECT_EQ(SearchAndRead(row.site, std::string(row.form) + "-" + row.site), SoldText(row.currency));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sites, SoldBandFormsTest, testing::Values(
    SoldPageRow{"UK", "s-item", "GBP"},  // £1,234.56
    SoldPageRow{"FR", "s-item", "EUR"},  // 1 234,56 EUR, with a narrow no-break space
    SoldPageRow{"DE", "s-card", "EUR"},  // EUR 1.234,56
    SoldPageRow{"CH", "s-card", "CHF"}), // CHF 1'234.56
    [](const testing::TestParamInfo<SoldPageRow>& info) {
        return std::string(info.param.site) + "_" + (info.param.form[2] == 'i' ? "items" : "cards");
    });
// clang-format on

TEST_F(SoldBandTest, APageWithoutListingsOrWithJunkShowsNoFigures)
{
    EXPECT_EQ(SearchAndRead("DE", "none"), kNoFigures);
    EXPECT_EQ(SearchAndRead("DE", "junk"), kNoFigures);
}

// The page changes its own DOM functions and built-ins, which the reader's world does not
// share, and puts a megabyte in the one listing's title.
TEST_F(SoldBandTest, AHostilePageNeitherChangesNorFloodsTheReading)
{
    EXPECT_EQ(SearchAndRead("DE", "hostile"),
              "1 sold on 2026-10-01: median EUR 12.34, lowest EUR 12.34, highest EUR 12.34, price + shipping.");
}

} // namespace
