#pragma once
// One result sheet in a shown frame, as the program holds it, with its nine start pages
// loaded and the fake web's record cleared.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "WebContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

namespace guitest {

using namespace std::chrono_literals;

inline WebKitWebView* ViewOf(CBrowserBasePg* page)
{
    return page->Browser().GetWebView();
}

inline bool LoadedAt(CBrowserBasePg* page, const std::string& uri)
{
    return guitest::CurrentUri(ViewOf(page)) == uri && !guitest::IsLoading(ViewOf(page));
}

// One sheet in a shown frame, as the program holds it.
class SheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "sheet test", wxDefaultPosition, wxSize(900, 700));
        m_sheet = new CBrowserSheet;
        ASSERT_TRUE(m_sheet->Create(m_frame));
        // Compared with the classic rules' addresses (the current set has tests of its own).
        m_sheet->SetAddressSet(vendrake::AddressSet::Classic);
        // Realized before it is shown, as the main window is.
        vendrake::RealizeAtOwnSize(*m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_sheet, CBrowserSheet::PlaceFlags());
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->SetClientSize(880, 640);
        const std::string start = vendrake::StartPageAddress();
        ASSERT_TRUE(WaitUntil([&] {
            for (size_t i = 0; i < 9; ++i)
                if (!LoadedAt(Page(i), start))
                    return false;
            return true;
        })) << "the nine start pages did not load";
        FakeWeb::Get().Clear();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        guitest::Pump(50ms);
    }

    CBrowserBasePg* Page(size_t i) const { return m_sheet->GetResultPage(i); }

    // Clicks the tab of page `i` in the tab strip, as a person brings a page to the front.
    void ClickTab(size_t i)
    {
        GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(m_sheet->GetHandle()), Page(i)->GetHandle());
        // In the test's window the last tabs hide behind the strip's arrows.
        ASSERT_TRUE(gtk_widget_is_drawable(label)) << "tab " << i << " is not in sight";
        wxUIActionSimulator sim;
        sim.MouseMove(ScreenCenter(label));
        Pump(50ms);
        sim.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return m_sheet->GetSelection() == int(i); }, 5s))
            << "the click meant for tab " << i << " brought tab " << m_sheet->GetSelection() << " to the front";
    }

    // Waits until the page in front has finished loading an address other than `from`.
    bool WaitForNewPage(CBrowserBasePg* page, const std::string& from)
    {
        return WaitUntil([&] {
            const std::string uri = guitest::CurrentUri(ViewOf(page));
            return uri != from && !uri.empty() && !guitest::IsLoading(ViewOf(page));
        });
    }

    // As a person whose page does not react: moves the pointer over `browser`, clicks
    // and types now and then, until a tab offers to stop the page; returns that tab.
    CBrowserBasePg* NudgeUntilOfferedToStop(wxWindow* browser)
    {
        wxUIActionSimulator sim;
        CBrowserBasePg* offering = nullptr;
        int nudge = 0;
        auto nudged = std::chrono::steady_clock::now() - 1s;
        WaitUntil(
            [&] {
                if (std::chrono::steady_clock::now() - nudged > 700ms) {
                    nudged = std::chrono::steady_clock::now();
                    sim.MouseMove(browser->ClientToScreen(wxPoint(200 + 7 * (++nudge % 9), 220)));
                    sim.MouseClick();
                    sim.Char('a');
                }
                for (size_t i = 0; i < 9 && !offering; ++i)
                    if (Page(i)->OffersToStop())
                        offering = Page(i);
                return offering != nullptr;
            },
            40s);
        return offering;
    }

    // Clicks the "Stop the page" button above the page in front, once the bar has
    // finished sliding in.
    bool PressStopThePage()
    {
        GtkWidget* button = nullptr;
        wxPoint where, last(-1, -1);
        const bool steady = WaitUntil(
            [&] {
                button = nullptr;
                ForEachWidget([&](GtkWidget* widget) {
                    const char* label = GTK_IS_BUTTON(widget) ? gtk_button_get_label(GTK_BUTTON(widget)) : nullptr;
                    if (!button && label && std::string(label) == "Stop the page" && gtk_widget_is_drawable(widget))
                        button = widget;
                });
                if (!button)
                    return false;
                const wxPoint now = ScreenCenter(button);
                const bool same = now == last && gtk_widget_get_allocated_height(button) > 1;
                last = now;
                where = now;
                Pump(150ms);
                return same;
            },
            10s);
        if (!steady)
            return false;
        wxUIActionSimulator sim;
        sim.MouseMove(where);
        Pump(100ms);
        sim.MouseClick();
        return true;
    }

    wxFrame* m_frame = nullptr;
    CBrowserSheet* m_sheet = nullptr;
};

} // namespace guitest
