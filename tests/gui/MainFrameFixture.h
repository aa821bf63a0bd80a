#pragma once
// The main window as the program holds it, its settings and its nine start pages loaded,
// and what the tests of it share: typing, waiting for the nine pages, answering boxes.

#include "CBrowserBasePg.h"
#include "CBrowserSheet.h"
#include "CFrameCommands.h"
#include "CMainFrame.h"
#include "CStandardBar.h"
#include "CStatusBar.h"
#include "CVendrakeDoc.h"
#include "CVendrakeView.h"
#include "EuroRates.h"
#include "GuiTestSupport.h"
#include "ProgramInfo.h"
#include "SearchServices.h"
#include "Settings.h"
#include "WebContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace guitest {

using namespace std::chrono_literals;

// The width GTK gave a widget on the screen.
inline int AllocatedWidth(wxWindow* window)
{
    return gtk_widget_get_allocated_width(window->GetHandle());
}

// Where tool `id` of `bar` is on the screen; empty when it is not shown.
inline wxRect ToolScreenRect(wxToolBar* bar, int id)
{
    const int pos = bar->GetToolPos(id);
    if (pos == wxNOT_FOUND)
        return {};
    GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(bar->GTKGetToolbar(), pos));
    GtkWidget* top = gtk_widget_get_toplevel(item);
    int x = 0, y = 0, originX = 0, originY = 0;
    if (!gtk_widget_is_drawable(item) || !gtk_widget_translate_coordinates(item, top, 0, 0, &x, &y))
        return {};
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    return {originX + x, originY + y, gtk_widget_get_allocated_width(item), gtk_widget_get_allocated_height(item)};
}

// The text of every message box that came up, each answered with a real key press:
// Enter, or the key given.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int key = WXK_RETURN, int modifiers = wxMOD_NONE)
        : m_key(key)
        , m_modifiers(modifiers)
    {
        m_source = g_timeout_add(50, &MessageBoxAnswerer::Tick, this);
    }
    ~MessageBoxAnswerer() { g_source_remove(m_source); }
    const std::vector<std::string>& Seen() const { return m_seen; }
    // The icon each box showed beside its text, by the theme's name; "" for none.
    const std::vector<std::string>& Icons() const { return m_icons; }
    bool ClosedByKey() const { return !m_forced; }

private:
    static gboolean Tick(gpointer data)
    {
        auto* self = static_cast<MessageBoxAnswerer*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
            GtkWidget* widget = GTK_WIDGET(w->data);
            if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget))
                continue;
            if (widget != self->m_answered) {
                gchar* text = nullptr;
                g_object_get(widget, "text", &text, nullptr);
                self->m_seen.push_back(text ? text : "");
                g_free(text);
                self->m_icons.push_back(IconOf(GTK_MESSAGE_DIALOG(widget)));
                self->m_answered = widget;
                self->m_tries = 0;
            }
            // A person presses the key; should it not arrive, the box is closed
            // directly so that a test can never hang on it.
            if (++self->m_tries < 20) {
                gtk_window_present(GTK_WINDOW(widget));
                wxUIActionSimulator().Char(self->m_key, self->m_modifiers);
            } else {
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
                self->m_forced = true;
            }
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }

    static std::string IconOf(GtkMessageDialog* box)
    {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* image = gtk_message_dialog_get_image(box);
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (!GTK_IS_IMAGE(image) || !gtk_widget_get_visible(image))
            return "";
        const gchar* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
        return name ? name : "";
    }

    int m_key;
    int m_modifiers;
    guint m_source = 0;
    int m_tries = 0;
    bool m_forced = false;
    GtkWidget* m_answered = nullptr;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_icons;
};

// What the settings file holds now, as text.
inline std::string SettingsText()
{
    std::ifstream file(vendrake::settings::FilePath());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The requests of the searches so far.
inline std::multiset<std::string> SearchRequests()
{
    std::multiset<std::string> urls;
    for (const auto& r : FakeWeb::Get().Requests())
        // Pictures, and the euro rates Compare Sites fetches for its Together view, are
        // no searches.
        if (r.path.rfind("/__fake/img", 0) != 0 && r.url != vendrake::kEuroRatesAddress)
            urls.insert(r.url);
    return urls;
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts as a first run on the site list's first site: no search
        // remembered, and a locale that names no site. Nor the window's place, size,
        // layout or zoom an earlier test left: no test depends on the ones before it.
        setenv("LC_ALL", kNoSiteLocale, 1);
        std::string warning;
        wxConfigBase::Set(vendrake::settings::Open(warning).release());
        wxConfigBase::Get()->DeleteGroup("/Search");
        wxConfigBase::Get()->DeleteGroup("/Workspace");
        wxConfigBase::Get()->DeleteGroup("/Filters");
        // The tests that compare requested addresses with the classic rules search with
        // them; the current set has tests of its own (CurrentAddressesTest).
        wxConfigBase::Get()->Write("/Search/Addresses", "classic");
        StartFrame();
    }
    void TearDown() override
    {
        CloseFrame();
        delete wxConfigBase::Set(nullptr);
    }

    void StartFrame()
    {
        m_doc = std::make_unique<CVendrakeDoc>();
        // As the program starts it (CVendrakeApp::OnInit), from the settings of the test.
        m_frame = CMainFrame::Start(*m_doc, *wxConfigBase::Get(), "");
        ASSERT_NE(m_frame, nullptr);
        m_frame->Show();
        m_frame->Raise();

        const std::string start = vendrake::StartPageAddress();
        ASSERT_TRUE(WaitUntil([&] {
            // The tabs the settings choose: the nine, unless a test chose others.
            for (size_t i = 0; i < Sheet()->GetPageCount(); ++i)
                if (guitest::CurrentUri(ViewOf(i)) != start || guitest::IsLoading(ViewOf(i)))
                    return false;
            return true;
        }));
        View()->GetKeywordBox()->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 5s));
        FakeWeb::Get().Clear();
    }

    // Closes the window and starts it again, as a new run that reads the settings file
    // the old one wrote.
    void Restart()
    {
        CloseFrame();
        delete wxConfigBase::Set(nullptr);
        std::string warning;
        wxConfigBase::Set(vendrake::settings::Open(warning).release());
        StartFrame();
    }

    void CloseFrame()
    {
        if (!m_frame)
            return;
        m_frame->Close(true); // stores the workspace, as a person's close does
        m_frame = nullptr;
        guitest::Pump(100ms);
        m_doc.reset();
    }

    static constexpr const char* kNoSiteLocale = "C.UTF-8";

    // Starts the window again in `language` (German unless told), from the catalogue the
    // build made; the test's own texts stay the English originals. English comes back
    // when the result goes.
    struct InGerman {
        ~InGerman() { wxTranslations::Set(nullptr); }
    };
    [[nodiscard]] std::unique_ptr<InGerman> RestartInGerman(const char* language = "de")
    {
        CloseFrame();
        const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(program.GetPath() + "/../../locale");
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        EXPECT_TRUE(translations->AddCatalog(vendrake::kTextDomain)) << language;
        EXPECT_EQ(wxTranslations::Get(), nullptr);
        wxTranslations::Set(translations);
        StartFrame();
        return std::make_unique<InGerman>();
    }

    CVendrakeView* View() const { return m_frame->GetView(); }
    CBrowserSheet* Sheet() const { return View()->GetSheet(); }
    WebKitWebView* ViewOf(size_t i) const { return Sheet()->GetResultPage(i)->Browser().GetWebView(); }

    void Type(const char* text)
    {
        wxUIActionSimulator sim;
        sim.Text(text);
        guitest::Pump(50ms);
    }
    void PressEnter()
    {
        wxUIActionSimulator().Char(WXK_RETURN);
        guitest::Pump(50ms);
    }
    // The item of that mnemonic in the View menu, whose own is `menu`, chosen with
    // the keys.
    void Choose(char mnemonic, char menu = 'v')
    {
        wxUIActionSimulator sim;
        sim.Char(menu, wxMOD_ALT);
        // The menu takes the mnemonic once it is up.
        ASSERT_TRUE(WaitUntil([] { return MenuShown(); }, 5s)) << "the View menu did not open";
        sim.Char(mnemonic);
        ASSERT_TRUE(WaitUntil([] { return !MenuShown(); }, 5s)) << "the menu stayed open";
    }
    static bool MenuShown()
    {
        bool shown = false;
        guitest::ForEachWidget(
            [&](GtkWidget* widget) { shown = shown || (GTK_IS_MENU(widget) && gtk_widget_get_mapped(widget)); });
        return shown;
    }
    // Ctrl+L, the keywords typed, and Enter, as a person searches again.
    void TypeAndSearch(const char* keywords)
    {
        wxUIActionSimulator().Char('l', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == View()->GetKeywordBox(); }, 3s));
        Type(keywords);
        PressEnter();
    }
    // The tabs' titles, left to right.
    std::vector<std::string> TabTitles() const
    {
        std::vector<std::string> titles;
        for (size_t i = 0; i < Sheet()->GetPageCount(); ++i)
            titles.push_back(Sheet()->GetPageText(i).utf8_string());
        return titles;
    }

    std::vector<std::string> SearchUrls(const std::string& domain, const std::string& keywords) const
    {
        std::vector<std::string> urls;
        for (const auto& service : vendrake::g_services)
            urls.push_back(service.rule(domain, keywords));
        return urls;
    }

    bool WaitForPages(const std::vector<std::string>& urls)
    {
        return WaitUntil([&] {
            for (size_t i = 0; i < urls.size(); ++i)
                if (guitest::CurrentUri(ViewOf(i)) != urls[i] || guitest::IsLoading(ViewOf(i)))
                    return false;
            return true;
        });
    }

    // Every address that reached the fake web, as often as it came.
    std::multiset<std::string> ReceivedUrls() const
    {
        std::multiset<std::string> urls;
        for (const auto& r : FakeWeb::Get().Requests())
            urls.insert(r.url);
        return urls;
    }

    // Where the link with `id` in tab `tab` stands on the screen, asked of the page itself.
    bool LinkOnScreen(size_t tab, const std::string& id, wxPoint& where)
    {
        const std::string box =
            guitest::RunScript(ViewOf(tab),
                               "(() => { const r = document.getElementById('" + id +
                                   "').getBoundingClientRect();"
                                   " return Math.round(r.left + 10) + ',' + Math.round(r.top + r.height / 2); })()");
        const size_t comma = box.find(',');
        if (comma == std::string::npos)
            return false;
        wxWindow* browser = Sheet()->GetResultPage(tab)->Browser().GetWindow();
        where = browser->ClientToScreen(wxPoint(std::stoi(box.substr(0, comma)), std::stoi(box.substr(comma + 1))));
        return true;
    }

    // Whether the keyboard focus is in `window` or one of the widgets GTK made it of.
    bool FocusInside(wxWindow* window) const
    {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_frame->GetHandle()));
        return focus && (focus == window->GetHandle() || gtk_widget_is_ancestor(focus, window->GetHandle()));
    }
    std::string FocusName() const
    {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_frame->GetHandle()));
        return focus ? G_OBJECT_TYPE_NAME(focus) : "nothing";
    }

    // Clicks tab `tab`'s page where it has no link, and waits until the page has seen the
    // click: the engine hands it over later than the view takes the focus.
    bool ClickIntoPage(size_t tab)
    {
        guitest::RunScript(ViewOf(tab),
                           "window.clicked = false; addEventListener('mouseup', () => window.clicked = true); 0");
        wxWindow* browser = Sheet()->GetResultPage(tab)->Browser().GetWindow();
        wxUIActionSimulator sim;
        sim.MouseMove(browser->ClientToScreen(wxPoint(browser->GetSize().x - 40, browser->GetSize().y - 40)));
        sim.MouseClick();
        return WaitUntil(
            [&] {
                return gtk_widget_has_focus(GTK_WIDGET(ViewOf(tab))) &&
                    guitest::RunScript(ViewOf(tab), "window.clicked") == "true";
            },
            5s);
    }

    // Searches for `keywords` and follows the first tab's "next" link, so that tab has a
    // page to go back to; `next` is where the link led.
    bool SearchAndFollowNext(const std::string& keywords, std::string& next)
    {
        Type(keywords.c_str());
        PressEnter();
        const auto urls = SearchUrls("ebay.com", keywords);
        if (!WaitForPages(urls))
            return false;
        guitest::RunScript(ViewOf(0), "document.getElementById('next').click(); 0");
        if (!WaitUntil([&] { return guitest::CurrentUri(ViewOf(0)) != urls[0] && !guitest::IsLoading(ViewOf(0)); }))
            return false;
        next = guitest::CurrentUri(ViewOf(0));
        return true;
    }

    // Whether the command is enabled now, as its menu item would show it.
    bool CommandEnabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    }

    static wxString ClipboardText()
    {
        gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        const wxString value = text ? wxString::FromUTF8(text) : wxString();
        g_free(text);
        return value;
    }

    bool ToolEnabled(int id)
    {
        // The toolbar refreshes its command states when the program is idle.
        wxTheApp->ProcessIdle();
        return m_frame->GetStandardToolBar()->GetToolEnabled(id);
    }

    std::unique_ptr<CVendrakeDoc> m_doc;
    CMainFrame* m_frame = nullptr;
};

} // namespace guitest
