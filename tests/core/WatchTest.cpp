#include "AtomicFile.h"
#include "ItemNumbers.h"
#include "SeenListings.h"
#include "SeenStore.h"
#include "WatchSchedule.h"
#include "WatchedSearch.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

namespace fs = std::filesystem;
using Numbers = std::vector<std::string>;

constexpr std::size_t kGermany = 7;

TEST(ItemNumbersFromLinksTest, KeepsThePagesOrderOnceEachAndReadsNoFurtherThanTheBound)
{
    // The reader's rule: short numbers, such as a placeholder's, are no items.
    EXPECT_EQ(ItemNumbersFromLinks({"/itm/300000000003", "/sch/x", "/itm/100000000001?a", "/itm/300000000003#pic",
                                    "/itm/123456", "/itm/200000000002"}),
              (Numbers{"300000000003", "100000000001", "200000000002"}));
    std::vector<std::string> many(kMaxLinksRead, "/sch/x");
    many.push_back("/itm/900000000009");
    EXPECT_TRUE(ItemNumbersFromLinks(many).empty()) << "a link past the bound is not read";
    EXPECT_EQ(SplitLinks("/itm/1\n\n/itm/2\n"), (Numbers{"/itm/1", "/itm/2"}));
}

TEST(SeenListingsTest, TellsOnlyNumbersNotSeenAndCountsThemUntilOpened)
{
    SeenListings seen;
    EXPECT_EQ(seen.Record({"3", "2", "1"}), (Numbers{"3", "2", "1"}));
    seen.Opened();
    EXPECT_EQ(seen.Record({"5", "4", "3", "2"}), (Numbers{"5", "4"}));
    EXPECT_EQ(seen.Record({"6", "5", "4"}), (Numbers{"6"}));
    EXPECT_EQ(seen.NewCount(), 3u);
    EXPECT_EQ(seen.NewNumbers(), (Numbers{"6", "5", "4"}));
    EXPECT_EQ(seen.Numbers(), (Numbers{"6", "5", "4", "3", "2", "1"}));
    seen.Opened();
    EXPECT_TRUE(seen.NewNumbers().empty());
    EXPECT_TRUE(seen.Record({"6", "1"}).empty()) << "numbers seen earlier are never news again";
}

TEST(SeenListingsTest, KeepsTheNewestThousand)
{
    SeenListings seen;
    Numbers first;
    for (int i = 0; i < 1000; ++i)
        first.push_back(std::to_string(5000 - i));
    seen.Record(first);
    seen.Record({"9001", "9000"});
    ASSERT_EQ(seen.Numbers().size(), SeenListings::kMaxKept);
    EXPECT_EQ(seen.Numbers().front(), "9001");
    EXPECT_EQ(seen.Numbers().back(), "4003") << "the oldest two dropped off";
}

TEST(SeenListingsTest, ReadsBackWhatItWroteAndOnlyForItsOwnSearch)
{
    const WatchedSearch lego = *MakeWatchedSearch(kGermany, "  lego 10497 ");
    SeenListings seen;
    seen.Record({"3", "2"});
    seen.Opened();
    seen.Record({"4", "3"});
    const SeenListings::Parsed back = SeenListings::Parse(seen.Serialize(lego), lego);
    ASSERT_TRUE(back.listings);
    EXPECT_FALSE(back.damaged);
    EXPECT_EQ(back.listings->Numbers(), seen.Numbers());
    EXPECT_EQ(back.listings->NewNumbers(), (Numbers{"4"}));

    const WatchedSearch other = *MakeWatchedSearch(kGermany, "lego");
    EXPECT_FALSE(SeenListings::Parse(seen.Serialize(lego), other).listings);
}

TEST(SeenListingsTest, ADamagedFileKeepsItsSoundLines)
{
    const WatchedSearch lego = *MakeWatchedSearch(kGermany, "lego");
    const SeenListings::Parsed parsed =
        SeenListings::Parse("vendrake-seen 1\nDE lego\nnew x\n12\n\x01garbage\n11\n12\n", lego);
    ASSERT_TRUE(parsed.listings);
    EXPECT_TRUE(parsed.damaged);
    EXPECT_EQ(parsed.listings->Numbers(), (Numbers{"12", "11"}));
    EXPECT_EQ(parsed.listings->NewCount(), 0u);
    EXPECT_FALSE(SeenListings::Parse("\x7f"
                                     "ELF...",
                                     lego)
                     .listings);
}

TEST(WatchedSearchTest, EntriesRoundTripAndBadOnesAreRefused)
{
    const WatchedSearch lego = *MakeWatchedSearch(kGermany, "lego 10497");
    EXPECT_EQ(WatchEntry(lego), "DE lego 10497");
    EXPECT_EQ(ParseWatchEntry("DE lego 10497"), lego);
    EXPECT_EQ(WatchAddress(lego), "https://www.ebay.de/sch/i.html?_nkw=lego%2010497&_sop=10");
    for (const char* bad : {"", "DE", "DE   ", "XX lego", "DE lego\nUS bike", "DE \xff\xfe"})
        EXPECT_FALSE(ParseWatchEntry(bad)) << bad;
    const std::string name = SeenFileName(*MakeWatchedSearch(kGermany, "../../etc/passwd"));
    EXPECT_TRUE(name.size() == 21 && name.ends_with(".seen") && name.find_first_not_of("0123456789abcdef") == 16)
        << name;
    EXPECT_NE(name, SeenFileName(lego));
}

struct IntervalCase {
    const char* name;
    std::optional<long> minutes;
    long expected;
};

class WatchIntervalTest : public ::testing::TestWithParam<IntervalCase> { };

TEST_P(WatchIntervalTest, IsNeverUnderFiveMinutes)
{
    EXPECT_EQ(WatchInterval(GetParam().minutes).count(), GetParam().expected);
}

const IntervalCase kIntervalCases[] = {
    {"Unset", std::nullopt, 30},
    {"Ten", 10, 10},
    {"Five", 5, 5},
    {"Four", 4, 5},
    {"Negative", -30, 5},
    {"AWeekAtMost", 100000000L, 7 * 24 * 60},
};
INSTANTIATE_TEST_SUITE_P(Minutes, WatchIntervalTest, ::testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WatchScheduleTest, ChecksEachSearchOnceAnIntervalEvenAfterALongSleep)
{
    using namespace std::chrono_literals;
    const WatchSchedule::Clock::time_point start{};
    WatchSchedule schedule(30min);
    schedule.Add("a", start);
    schedule.Add("b", start + 1s);
    EXPECT_EQ(schedule.NextDue(start + 2s), "a");
    schedule.Checked("a", start + 2s);
    EXPECT_EQ(schedule.NextDue(start + 3s), "b");
    schedule.Checked("b", start + 3s);
    EXPECT_FALSE(schedule.NextDue(start + 29min));
    EXPECT_EQ(schedule.NextTime(), start + 2s + 30min);

    // Ten hours asleep: each search once, then an interval of quiet again.
    const auto awake = start + 10h;
    EXPECT_EQ(schedule.NextDue(awake), "a");
    schedule.Checked("a", awake);
    EXPECT_EQ(schedule.NextDue(awake), "b");
    schedule.Checked("b", awake);
    EXPECT_FALSE(schedule.NextDue(awake + 29min));

    // A check put off for a person's search is due again at once.
    schedule.PutOff("a", awake + 1min);
    EXPECT_EQ(schedule.NextDue(awake + 1min), "a");
    schedule.Checked("a", awake + 2min);

    schedule.Remove("a");
    schedule.Checked("a", awake); // a check that ends after its search went changes nothing
    EXPECT_FALSE(schedule.Contains("a"));
    EXPECT_EQ(schedule.NextDue(awake + 30min), "b");
}

class SeenStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vendrake-seen-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_root = pattern;
        m_folder = (m_root / "watch").string();
    }
    void TearDown() override { fs::remove_all(m_root); }

    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_root;
    std::string m_folder;
    const WatchedSearch m_lego = *MakeWatchedSearch(kGermany, "lego");
    const WatchedSearch m_bike = *MakeWatchedSearch(kGermany, "bike");
};

TEST_F(SeenStoreTest, TheFirstCheckRecordsSilentlyAndARestartKeepsWhatWasSeen)
{
    {
        SeenStore store(m_folder);
        EXPECT_TRUE(store.Record(m_lego, {"2", "1"}).empty());
        EXPECT_EQ(store.Record(m_lego, {"3", "2", "1"}), (Numbers{"3"}));
    }
    EXPECT_EQ(fs::status(m_folder).permissions() & fs::perms::all, fs::perms::owner_all);
    SeenStore again(m_folder);
    EXPECT_EQ(again.NewNumbers(m_lego), (Numbers{"3"}));
    EXPECT_EQ(again.Record(m_lego, {"4", "3", "2"}), (Numbers{"4"}));
    again.Opened(m_lego);
    EXPECT_TRUE(SeenStore(m_folder).NewNumbers(m_lego).empty());
}

TEST_F(SeenStoreTest, ReplacesASymbolicLinkAtTheFileInsteadOfWritingThroughIt)
{
    SeenStore store(m_folder);
    store.Record(m_lego, {"1"});
    const fs::path victim = m_root / "victim";
    std::ofstream(victim) << "keep me";
    const fs::path file = store.PathOf(m_lego);
    fs::remove(file);
    fs::create_symlink(victim, file);

    store.Record(m_lego, {"2", "1"});
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_NE(ReadAll(file).find("\n2\n1\n"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().front() != '.', true) << "left behind: " << entry.path();
}

TEST_F(SeenStoreTest, ADamagedFileIsToldOnceLosesNothingElseAndItsNextCheckTellsNothing)
{
    {
        SeenStore store(m_folder);
        store.Record(m_lego, {"1"});
        store.Record(m_bike, {"7"});
        store.Record(m_bike, {"8", "7"});
    }
    {
        std::ofstream(SeenStore(m_folder).PathOf(m_lego), std::ios::trunc)
            << "vendrake-seen 1\nDE lego\nnew 0\n1\n%%%\n";
    }

    SeenStore store(m_folder);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.Record(m_lego, {"3", "2", "1"}).empty()) << "nothing is told from a damaged record";
    store.NewNumbers(m_lego);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    EXPECT_EQ(said.find("is damaged"), said.rfind("is damaged")) << "said once: " << said;
    EXPECT_EQ(store.NewNumbers(m_bike), (Numbers{"8"})) << "the other search keeps its record";
    EXPECT_EQ(store.Record(m_lego, {"4", "3"}), (Numbers{"4"})) << "after the quiet check all is as before";
}

TEST_F(SeenStoreTest, AFileInTheWayIsNeitherReadNorFollowed)
{
    fs::create_directories(m_folder);
    SeenStore store(m_folder);
    ASSERT_EQ(mkfifo(store.PathOf(m_lego).c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(store.Record(m_lego, {"1"}).empty());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_regular_file(store.PathOf(m_lego))) << "the FIFO was replaced, not written to";
}

} // namespace
} // namespace vendrake
