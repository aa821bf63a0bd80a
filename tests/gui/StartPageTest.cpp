// The start page as the screen shows it: its picture is the one drawn for the screen's
// scale, not a smaller one enlarged.

#include "MainFrameFixture.h"

#include <string>

namespace guitest {
namespace {

TEST_F(MainFrameTest, TheStartPictureIsTheOneDrawnForTheScreensScale)
{
    const std::string scale = RunScript(ViewOf(0), "String(window.devicePixelRatio)");
    ASSERT_TRUE(scale == "1" || scale == "2") << scale;
    // The natural width counts in the page's pixels, the drawing's density taken out.
    const std::string expected = scale == "2" ? "300 321@2x" : "300 321";
    std::string shown;
    // The picture and its size once it has been decoded.
    EXPECT_TRUE(WaitUntil(
        [&] {
            shown = RunScript(ViewOf(0),
                              "(i => i.complete ? i.naturalWidth + ' ' + i.currentSrc.split('/').pop() : '')"
                              "(document.images[0])");
            return shown == expected;
        },
        5s))
        << "at scale " << scale << ": " << shown;
    // Either way the page lays it out at the same size.
    EXPECT_EQ(RunScript(ViewOf(0), "document.images[0].width + 'x' + document.images[0].height"), "300x63");
}

} // namespace
} // namespace guitest
