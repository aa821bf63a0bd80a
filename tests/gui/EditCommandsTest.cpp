// The Edit menu's commands and their keys, in the keyword box and in the page in front.

#include "CVendrakeView.h"
#include "Ids.h"
#include "MainFrameFixture.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using namespace std::chrono_literals;
using guitest::MainFrameTest;
using guitest::WaitUntil;

// This file's tests, in a suite of their own.
using EditCommandsTest = MainFrameTest;

TEST_F(EditCommandsTest, TheEditCommandsActOnTheKeywordBoxAndThePage)
{
    wxTextCtrl* box = View()->GetKeywordBox();
    wxUIActionSimulator sim;
    auto enabled = [&](int id) { return CommandEnabled(id); };
    auto clipboard = [] { return ClipboardText(); };
    EXPECT_FALSE(enabled(ID_EDIT_UNDO)) << "nothing typed yet";
    EXPECT_FALSE(enabled(ID_EDIT_COPY)) << "nothing selected";
    Type("teapot");
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    sim.Char('a', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetStringSelection() == "teapot"; }, 3s));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    sim.Char('x', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->IsEmpty(); }, 3s));
    EXPECT_EQ(clipboard(), "teapot");
    sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));
    sim.Char(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapotteapot"; }, 3s));
    // Undo takes back the two pastes, then the cut.
    sim.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));
    sim.Char(WXK_BACK, wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return box->IsEmpty(); }, 3s));
    sim.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return box->GetValue() == "teapot"; }, 3s));

    // In the page: Select All and Copy take the page's text.
    PressEnter();
    ASSERT_TRUE(WaitForPages(SearchUrls("ebay.com", "teapot")));
    ASSERT_TRUE(ClickIntoPage(0));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_EDIT_PASTE)) << "a page's own fields take their keys";
    sim.Char('a', wxMOD_CONTROL);
    ASSERT_TRUE(
        WaitUntil([&] { return guitest::RunScript(ViewOf(0), "String(getSelection()).length > 100") == "true"; }, 3s));
    sim.Char('c', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return clipboard().Contains("ebay.com"); }, 3s)) << clipboard();
}

} // namespace
