// The order in which views that share a web process may open sites.

#include "CSiteGate.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vendrake::test::PrintTo;

struct SiteCase {
    const char* name;
    const char* address;
    const char* site;
};

class SiteOfTest : public testing::TestWithParam<SiteCase> { };

TEST_P(SiteOfTest, IsTheRegistrableDomainTheEngineKeysCookiesBy)
{
    EXPECT_EQ(CSiteGate::SiteOf(GetParam().address), GetParam().site);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteOfTest,
    testing::Values(SiteCase{"ServiceHost", "http://search.reviews.ebay.com/ws/UCSearch?satitle=x", "ebay.com"},
                    SiteCase{"TwoLabelSuffix", "https://www.ebay.co.uk/", "ebay.co.uk"},
                    SiteCase{"BelgianFrench", "http://befr.ebay.be/x", "ebay.be"},
                    SiteCase{"UpperCase", "HTTP://WWW.Shopping.COM/xFS", "shopping.com"},
                    SiteCase{"Address", "http://127.0.0.1:8080/", "127.0.0.1"},
                    SiteCase{"BareName", "http://localhost/", "localhost"},
                    SiteCase{"StartPage", "res:///usr/bin/vendrake/313", ""}, SiteCase{"NotAnAddress", "red bike", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Nine views, as tags; each load records its view when it runs.
class SiteGateTest : public testing::Test {
protected:
    void Go(int view, const std::string& address)
    {
        m_gate.Navigate(&m_views[view], address, [this, view] { m_ran.push_back(view); });
    }
    const void* View(int view) const { return &m_views[view]; }
    std::vector<int> Ran()
    {
        std::vector<int> ran;
        ran.swap(m_ran);
        return ran;
    }

    CSiteGate m_gate;
    char m_views[9] = {};
    std::vector<int> m_ran;
};

const char* const kSearch[9] = {
    "http://rover.ebay.com/rover/1",    "http://deals.ebay.com/dlf",   "http://search.ebay.com/a",
    "http://stores.ebay.com/s",         "http://wantitnow.ebay.com/w", "http://search.ebay.com/b",
    "http://search.reviews.ebay.com/r", "http://www.shopping.com/xFS", "http://www.pricetrends.com/t",
};

TEST_F(SiteGateTest, TheFirstLoadOfASiteGoesAloneAndTheRestOnceItHasStarted)
{
    for (int i = 0; i < 9; ++i)
        Go(i, kSearch[i]);
    EXPECT_EQ(Ran(), (std::vector<int>{0, 7, 8})) << "one load per site, at once";
    EXPECT_TRUE(m_gate.IsWaiting(View(1)));

    m_gate.Release(View(7), true); // another site opening changes nothing for ebay.com
    EXPECT_EQ(Ran(), std::vector<int>{});
    m_gate.Release(View(0), true);
    EXPECT_EQ(Ran(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << "in tab order";

    // The next search: every site is open, all nine go at once.
    for (int i = 0; i < 9; ++i)
        Go(i, kSearch[i]);
    EXPECT_EQ(Ran(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SiteGateTest, AnOpeningLoadThatEndsOtherwiseHandsTheSiteToTheNextInLine)
{
    Go(0, kSearch[0]);
    Go(1, kSearch[1]);
    Go(2, kSearch[2]);
    EXPECT_EQ(Ran(), std::vector<int>{0});

    m_gate.Release(View(0), false); // failed before it started
    EXPECT_EQ(Ran(), std::vector<int>{1}) << "the next one opens the site, the others still wait";
    m_gate.Abandon(View(1)); // Stop, or a new address, in the view that opens it
    EXPECT_EQ(Ran(), std::vector<int>{2});
    m_gate.Release(View(2), true);
    Go(3, kSearch[3]);
    EXPECT_EQ(Ran(), std::vector<int>{3});
}

TEST_F(SiteGateTest, AViewThatMovesOnDropsTheLoadItWaitedWith)
{
    Go(0, kSearch[0]);
    Go(1, kSearch[1]);
    Go(1, "res:///usr/bin/vendrake/313"); // the start page needs no site
    EXPECT_EQ(Ran(), (std::vector<int>{0, 1}));
    m_gate.Release(View(0), true);
    EXPECT_EQ(Ran(), std::vector<int>{}) << "the dropped load never runs";
}

TEST_F(SiteGateTest, ANewWebProcessHasOpenedNoSite)
{
    Go(0, kSearch[0]);
    m_gate.Release(View(0), true);
    Go(1, kSearch[1]);
    Go(2, kSearch[2]); // waits for nothing: ebay.com is open
    EXPECT_EQ(Ran(), (std::vector<int>{0, 1, 2}));

    m_gate.Reset();
    Go(0, kSearch[0]);
    Go(1, kSearch[1]);
    EXPECT_EQ(Ran(), std::vector<int>{0});

    m_gate.Reset(); // the process goes again while view 1 waits: it opens the site itself
    EXPECT_EQ(Ran(), std::vector<int>{1});
}

} // namespace
