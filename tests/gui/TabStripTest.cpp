// The tab strip in the languages whose titles are longest: in a window of the usual
// width every tab is on the strip, none behind its arrows.

#include "MainFrameFixture.h"

#include <gtk/gtk.h>

namespace guitest {
namespace {

TEST_F(MainFrameTest, AllNineTabsAreOnTheStripOfAWindowOfTheUsualWidthInEveryLanguage)
{
    for (const char* language : {"de", "fr", "es", "it"}) {
        SCOPED_TRACE(language);
        auto translated = RestartInGerman(language);
        m_frame->SetSize(wxSize(1180, 800));
        GtkNotebook* strip = GTK_NOTEBOOK(Sheet()->GetHandle());
        const auto shown = [&](size_t tab) {
            GtkWidget* label = gtk_notebook_get_tab_label(strip, Sheet()->GetPage(tab)->GetHandle());
            return label && gtk_widget_get_mapped(label) && gtk_widget_get_child_visible(label);
        };
        // The strip shows a tab once GTK has laid it out at the window's new width.
        EXPECT_TRUE(WaitUntil(
            [&] {
                if (m_frame->GetSize().x != 1180)
                    return false;
                for (size_t tab = 0; tab < Sheet()->GetPageCount(); ++tab)
                    if (!shown(tab))
                        return false;
                return true;
            },
            5s));
        for (size_t tab = 0; tab < Sheet()->GetPageCount(); ++tab)
            EXPECT_TRUE(shown(tab)) << Sheet()->GetPageText(tab) << " is behind the arrows";
        translated.reset();
    }
}

} // namespace
} // namespace guitest
