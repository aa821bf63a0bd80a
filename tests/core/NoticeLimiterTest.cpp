#include "NoticeLimiter.h"

#include <gtest/gtest.h>

namespace vendrake {
namespace {

using namespace std::chrono_literals;
using Clock = NoticeLimiter::Clock;

// Sends `count` notices `every` apart from `start`; returns how many went out.
int Sent(NoticeLimiter& limiter, Clock::time_point start, int count, Clock::duration every)
{
    int sent = 0;
    long held = 0;
    for (int i = 0; i < count; ++i)
        sent += limiter.Allow(start + i * every, held);
    return sent;
}

TEST(NoticeLimiterTest, AFloodGetsTheBurstThenOnePerInterval)
{
    NoticeLimiter limiter(3, 1s);
    const auto start = Clock::now();
    // 50 a second for 10 s, as a page that floods refused navigations sends them.
    const int sent = Sent(limiter, start, 500, 20ms);
    EXPECT_GE(sent, 3 + 9);
    EXPECT_LE(sent, 3 + 10);
}

TEST(NoticeLimiterTest, HeldBackNoticesAreCountedOnTheNextOneOut)
{
    NoticeLimiter limiter(1, 1s);
    const auto start = Clock::now();
    long held = -1;
    ASSERT_TRUE(limiter.Allow(start, held));
    EXPECT_EQ(held, 0);
    for (int i = 1; i <= 7; ++i)
        EXPECT_FALSE(limiter.Allow(start + i * 10ms, held));
    ASSERT_TRUE(limiter.Allow(start + 1100ms, held));
    EXPECT_EQ(held, 7);
    ASSERT_TRUE(limiter.Allow(start + 2200ms, held));
    EXPECT_EQ(held, 0);
}

TEST(NoticeLimiterTest, AQuietPageIsNeverHeldBack)
{
    NoticeLimiter limiter(3, 1s);
    EXPECT_EQ(Sent(limiter, Clock::now(), 20, 1s), 20);
}

} // namespace
} // namespace vendrake
