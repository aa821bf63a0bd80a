// The start page every tab shows before a search: its address, the page and picture
// compiled into the resources, and the picture the screen's scale gets.

#include "MainFrameFixture.h"
#include "Resources.h"
#include "WebAddress.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace {

TEST(StartPage, AddressNamesTheExecutableAndPageNumber)
{
    EXPECT_EQ(vendrake::StartPageAddress(), "res://" + vendrake::ExecutablePath() + "/313");
    EXPECT_EQ(vendrake::ExecutablePath().front(), '/');
}

uint32_t Le(std::span<const unsigned char> d, size_t at, size_t bytes)
{
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v |= uint32_t(d[at + i]) << (8 * i);
    return v;
}

TEST(StartPage, PictureIsAn8BitBitmapOnThePageBackground)
{
    auto dib = vendrake::res::Find(vendrake::res::kStartPicture);
    ASSERT_EQ(dib.size(), 19966u);
    EXPECT_EQ(Le(dib, 0, 4), 40u);  // header size
    EXPECT_EQ(Le(dib, 4, 4), 300u); // width
    EXPECT_EQ(Le(dib, 8, 4), 63u);  // height, positive: bottom-up
    EXPECT_EQ(Le(dib, 12, 2), 1u);  // planes
    EXPECT_EQ(Le(dib, 14, 2), 8u);  // bits per pixel
    EXPECT_EQ(Le(dib, 16, 4), 0u);  // BI_RGB
    EXPECT_EQ(Le(dib, 20, 4), 18902u);
    EXPECT_EQ(Le(dib, 24, 4), 2834u);
    EXPECT_EQ(Le(dib, 28, 4), 2834u);
    EXPECT_EQ(Le(dib, 32, 4), 0u); // colours used: all 256

    auto colour = [&](size_t x, size_t y) {
        const size_t index = dib[40 + 1024 + y * 300 + x];
        const size_t entry = 40 + index * 4; // blue, green, red, 0
        return uint32_t(dib[entry + 2]) << 16 | uint32_t(dib[entry + 1]) << 8 | dib[entry];
    };
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 62}, {299, 62}})
        EXPECT_EQ(colour(x, y), 0x333333u) << x << "," << y;
    size_t background = 0;
    for (size_t y = 0; y < 63; ++y)
        for (size_t x = 0; x < 300; ++x)
            background += colour(x, y) == 0x333333u;
    EXPECT_GE(background * 3, 300u * 63u * 2u);
    EXPECT_LT(background, 300u * 63u) << "the picture draws something";
}

TEST(StartPage, PageIsAsciiXhtmlWithCrLfAndNoFinalLineEnd)
{
    auto page = vendrake::res::Find(vendrake::res::kStartPage);
    const std::string text(page.begin(), page.end());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", 0), 0u);
    EXPECT_TRUE(text.ends_with("</html>"));
    for (size_t i = 0; i < text.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80u) << "at " << i;
        if (text[i] == '\n') {
            ASSERT_EQ(text[i - 1], '\r') << "bare line feed at " << i;
        }
    }
}

} // namespace

namespace guitest {
namespace {

// This file's tests, in a suite of their own.
using StartPageTest = MainFrameTest;

TEST_F(StartPageTest, TheStartPictureIsTheOneDrawnForTheScreensScale)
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
