#include "Zoom.h"

#include <gtest/gtest.h>

namespace {

using vendrake::zoom::Clamp;
using vendrake::zoom::Step;

TEST(Zoom, StepsThroughTheLevelsAndStopsAtTheEnds)
{
    struct Case {
        int from;
        int direction;
        int to;
    };
    const Case cases[] = {
        {100, +1, 110},  {100, -1, 90},  {300, +1, 300}, {30, -1, 30}, // the ends hold
        {115, +1, 125},  {115, -1, 110},                               // between two levels
        {1000, -1, 250}, {5, +1, 50},    {-40, -1, 30},                // out of range: clamped first
        {125, 0, 125},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Step(c.from, c.direction), c.to) << c.from << " by " << c.direction;
}

TEST(Zoom, ClampKeepsALevelWithinThirtyAndThreeHundred)
{
    EXPECT_EQ(Clamp(0), 30);
    EXPECT_EQ(Clamp(175), 175);
    EXPECT_EQ(Clamp(99999), 300);
}

} // namespace
