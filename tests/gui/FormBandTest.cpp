// The band of the search form in another language: its labels keep their distance.

#include "MainFrameFixture.h"

#include <vector>

namespace guitest {
namespace {

// From each control's right edge to the next one's left edge, in pixels.
std::vector<int> Gaps(const std::vector<wxWindow*>& band)
{
    std::vector<int> gaps;
    for (size_t i = 1; i < band.size(); ++i)
        gaps.push_back(band[i]->GetPosition().x - band[i - 1]->GetRect().GetRight() - 1);
    return gaps;
}

TEST_F(MainFrameTest, TheBandKeepsItsSpacingWhenLongerTextsPushItsControlsRight)
{
    const std::vector<int> english = Gaps(View()->GetBandControls());
    const wxPoint englishShopLabel = View()->GetBandControls()[2]->GetPosition();
    auto german = RestartInGerman();
    const std::vector<wxWindow*> band = View()->GetBandControls();
    ASSERT_GT(band[2]->GetPosition().x, englishShopLabel.x) << "the German site list is wider";
    const std::vector<int> gaps = Gaps(band);
    ASSERT_EQ(gaps.size(), english.size());
    // Within a pixel: places and widths are rounded from dialog units one by one.
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], english[i], 1) << "between band controls " << i << " and " << i + 1;
}

} // namespace
} // namespace guitest
