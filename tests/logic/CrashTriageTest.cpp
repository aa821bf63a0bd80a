// Which page ended the web process the views share: the triage's decisions, with views
// that record what they are asked to do.

#include "CCrashTriage.h"
#include "MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using logictest::RunPending;
using logictest::RunUntil;

// A view that records, in one log for all, what the triage asks of it.
class Member : public IWebProcessMember {
public:
    Member(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    const std::string& LastAddress() const override { return m_name; }
    void RecoverAfterCrash() override { m_log.push_back("reload " + m_name); }
    void ShowAsCulprit(Culprit what) override
    {
        m_log.push_back("culprit " + m_name + (what == Culprit::Memory ? " (memory)" : ""));
    }
    Loss ProcessEnded() override { return {}; } // the triage is told of losses directly
    bool LoadUnfinished() const override { return false; }
    std::chrono::steady_clock::time_point LastLoadEvent() const override { return {}; }
    void MarkUnresponsive() override { }
    void DownloadRefused(const std::string&) override { }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class CrashTriageTest : public testing::Test {
protected:
    CrashTriageTest()
        : m_a("a", m_log)
        , m_b("b", m_log)
        , m_c("c", m_log)
    {
    }
    // Where a view's load stood when the process ended.
    enum Stood { Idle, Loading, Unfinished, FrameCancelled };
    void Lost(Member& view, Stood stood, bool knownCause = false)
    {
        m_triage.Report({&view, stood == Loading, stood == Loading || stood == Unfinished || stood == FrameCancelled,
                         stood == FrameCancelled, stood == FrameCancelled, knownCause});
    }
    // The triage decides once every view has been told, on the next turn of the loop.
    std::vector<std::string> Decided()
    {
        RunPending();
        std::vector<std::string> log;
        log.swap(m_log);
        return log;
    }

    std::vector<std::string> m_log;
    Member m_a, m_b, m_c;
    CCrashTriage m_triage;
};

TEST_F(CrashTriageTest, AProcessEndedWhileNothingLoadedReloadsEveryTab)
{
    Lost(m_a, Idle);
    Lost(m_b, Idle);
    EXPECT_TRUE(m_log.empty()) << "nothing is decided before all views have been told";
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a", "reload b"}));
}

TEST_F(CrashTriageTest, APageThatWasLoadingIsTriedAloneAndNamedWhenTheProcessEndsAgain)
{
    Lost(m_a, Idle);
    Lost(m_b, Loading);
    Lost(m_c, Idle);
    // The others reload at once; the suspect loads again by itself.
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a", "reload c", "reload b"}));
    Lost(m_a, Idle);
    Lost(m_b, Loading);
    Lost(m_c, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a", "culprit b", "reload c"}));
}

TEST_F(CrashTriageTest, ASuspectWhoseTrialCommittedIsNotBlamedForTheNextEnd)
{
    Lost(m_a, Loading);
    Lost(m_b, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload b", "reload a"}));
    m_triage.Settled(m_a, CCrashTriage::Stage::Committed);
    Lost(m_a, Idle);
    Lost(m_b, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a", "reload b"}));
}

TEST_F(CrashTriageTest, SuspectsAreTriedOneAfterAnother)
{
    Lost(m_a, Loading);
    Lost(m_b, Loading);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"}));
    m_triage.Settled(m_a, CCrashTriage::Stage::Committed);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload b"})) << "the next suspect's trial";
    m_triage.Settled(m_b, CCrashTriage::Stage::Failed);
    EXPECT_EQ(Decided(), (std::vector<std::string>{}));
}

TEST_F(CrashTriageTest, APageOverTheMemoryLimitOnItsTrialIsNamedForMemory)
{
    m_triage.MemoryExceeded();
    Lost(m_a, Unfinished);
    Lost(m_b, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"})) << "after an ending for memory, one at a time";
    // A page that swells does so after it commits: its trial lasts past that.
    m_triage.Settled(m_a, CCrashTriage::Stage::Committed);
    m_triage.MemoryExceeded();
    Lost(m_a, Unfinished);
    Lost(m_b, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"culprit a (memory)", "reload b"}));
}

// After an ending for memory the finished pages come back too, one at a time, each until
// the process holding it has stopped growing: a page that swells once it has loaded is
// named, by growing on alone or by ending the process again on its trial.
class MemoryTrialTest : public CrashTriageTest, public testing::WithParamInterface<bool> {
protected:
    MemoryTrialTest()
    {
        m_triage.ReadMemoryWith([this] { return m_memory += m_growth; });
    }
    unsigned long m_memory = 100; // MB
    unsigned long m_growth = 0;   // MB a read
};

TEST_P(MemoryTrialTest, APageThatSwellsAfterItsLoadIsNamedAndTheOthersComeBack)
{
    const bool endsTheProcessAgain = GetParam();
    m_triage.MemoryExceeded();
    Lost(m_a, Idle);
    Lost(m_b, Idle);
    Lost(m_c, Unfinished);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload c"})) << "an unfinished page first, alone";
    m_triage.Settled(m_c, CCrashTriage::Stage::Committed);
    m_triage.Settled(m_c, CCrashTriage::Stage::Finished);
    // The process stays as it is with that page: the next page comes back.
    ASSERT_TRUE(RunUntil([&] { return !m_log.empty(); }, CCrashTriage::kMemorySettle * 2));
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"}));
    m_triage.Settled(m_a, CCrashTriage::Stage::Committed);
    m_triage.Settled(m_a, CCrashTriage::Stage::Finished);
    m_growth = 50;
    if (endsTheProcessAgain) {
        ASSERT_TRUE(RunUntil([&] { return m_memory > 200; }, CCrashTriage::kMemorySettle));
        m_triage.MemoryExceeded();
        Lost(m_a, Idle);
        Lost(m_c, Idle);
        EXPECT_EQ(Decided(), (std::vector<std::string>{"culprit a (memory)", "reload c", "reload b"}));
    } else {
        ASSERT_TRUE(RunUntil([&] { return !m_log.empty(); }, CCrashTriage::kMemorySettle * 2));
        EXPECT_EQ(Decided(), (std::vector<std::string>{"culprit a (memory)", "reload b"}));
    }
    EXPECT_EQ(Decided(), (std::vector<std::string>{})) << "the cycle is over";
}

INSTANTIATE_TEST_SUITE_P(, MemoryTrialTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "EndingTheProcessAgain" : "GrowingOnAlone";
});

TEST_F(CrashTriageTest, AnEndForAnotherReasonDuringATrialBlamesNoPage)
{
    m_triage.MemoryExceeded();
    Lost(m_a, Unfinished);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"}));
    Lost(m_a, Unfinished); // a crash, not memory
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"})) << "tried again for the crash, not named";
}

TEST_F(CrashTriageTest, AProcessTheProgramEndedForAPageNeedsNoTrial)
{
    Lost(m_a, Loading, true); // the program stopped this page; it shows why itself
    Lost(m_b, Loading);
    Lost(m_c, Idle);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload b", "reload c"}));
}

TEST_F(CrashTriageTest, TheOthersWaitWhileAPageWhoseFrameWasCancelledIsTried)
{
    Lost(m_a, FrameCancelled);
    Lost(m_b, Idle);
    Lost(m_c, Loading);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"})) << "the likeliest page first, the others held";
    // Its trial lasts until it has finished and kFrameSettle more: then the held view
    // reloads and the next suspect is tried.
    m_triage.Settled(m_a, CCrashTriage::Stage::Committed);
    m_triage.Settled(m_a, CCrashTriage::Stage::Finished);
    EXPECT_EQ(Decided(), (std::vector<std::string>{}));
    ASSERT_TRUE(RunUntil([&] { return m_log.size() >= 2; }, CCrashTriage::kFrameSettle * 3));
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload b", "reload c"}));
}

TEST_F(CrashTriageTest, AViewThatGoesIsAskedNothingMore)
{
    Lost(m_a, Loading);
    Lost(m_b, Loading);
    Lost(m_c, Idle);
    m_triage.Forget(m_c);
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload a"}));
    m_triage.Forget(m_a); // during its trial: the next suspect is tried
    EXPECT_EQ(Decided(), (std::vector<std::string>{"reload b"}));
}

} // namespace
