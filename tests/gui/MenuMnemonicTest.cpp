// The menus in every language the program speaks: within a menu, and across the menu
// bar, no two items share their mnemonic, or Alt+letter would reach only one of them.

#include "Commands.h"
#include "Ids.h"
#include "ProgramInfo.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// The letter after the single '&' of `text`, lower case; 0 when it has none.
char Mnemonic(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (utf8[i] != '&')
            continue;
        if (utf8[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(utf8[i + 1])));
    }
    return 0;
}

class MenuMnemonicTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The tests run in English, without translations of their own.
        ASSERT_EQ(wxTranslations::Get(), nullptr);
        const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(program.GetPath() + "/../../locale");
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(GetParam());
        if (std::string(GetParam()) != "en") {
            ASSERT_TRUE(translations->AddCatalog(vendrake::kTextDomain)) << GetParam();
        }
    }
    void TearDown() override { wxTranslations::Set(nullptr); }
};

TEST_P(MenuMnemonicTest, NoTwoItemsOfAMenuShareTheirMnemonic)
{
    std::map<char, std::string> titles;
    for (const auto& menu : vendrake::commands::MenuBar()) {
        const wxString title = wxGetTranslation(menu.title);
        const char letter = Mnemonic(title);
        EXPECT_NE(letter, 0) << title;
        EXPECT_TRUE(titles.emplace(letter, title.utf8_string()).second)
            << title << " and " << titles[letter] << " share '" << letter << "'";
        std::map<char, std::string> items;
        for (const int id : menu.items) {
            const auto* command = vendrake::commands::Find(id);
            if (!id || !command || !command->menuText)
                continue;
            const wxString text = wxGetTranslation(command->menuText);
            if (const char item = Mnemonic(text)) {
                EXPECT_TRUE(items.emplace(item, text.utf8_string()).second)
                    << "in " << title << ": " << text << " and " << items[item] << " share '" << item << "'";
            }
        }
    }
}

// What the menus and the toolbar say: the texts of the items, their prompts and tooltips.
std::vector<std::string> CommandTexts()
{
    std::vector<std::string> texts;
    for (const auto& menu : vendrake::commands::MenuBar())
        texts.push_back(wxGetTranslation(menu.title).utf8_string());
    for (const auto& command : vendrake::commands::All())
        for (const char* text : {command.menuText, command.prompt, command.tooltip})
            if (text)
                texts.push_back(wxGetTranslation(text).utf8_string());
    return texts;
}

TEST_P(MenuMnemonicTest, TheMenusWriteTheApostropheOneWay)
{
    std::string straight, curly;
    for (const std::string& text : CommandTexts()) {
        if (text.find('\'') != std::string::npos)
            straight = text;
        if (text.find("\u2019") != std::string::npos)
            curly = text;
    }
    EXPECT_TRUE(straight.empty() || curly.empty()) << straight << " and " << curly;
}

// The commands that name the sites call them as the site list's label does.
TEST_P(MenuMnemonicTest, TheCommandsCallASiteAsTheSiteListDoes)
{
    const std::map<std::string, std::string> wordFor = {{"en", "site"},
                                                        {"de", "website"},
                                                        {"fr", "site"},
                                                        {"es", "sitio"},
                                                        {"it", "sit"}};
    const std::string word = wordFor.at(GetParam());
    auto holdsWord = [&](const wxString& text) {
        return wxStripMenuCodes(text).Lower().utf8_string().find(word) != std::string::npos;
    };
    ASSERT_TRUE(holdsWord(wxGetTranslation("eBay Site"))) << wxGetTranslation("eBay Site");
    const auto* compare = vendrake::commands::Find(ID_VIEW_COMPARE);
    ASSERT_NE(compare, nullptr);
    for (const char* text : {compare->menuText, compare->prompt, compare->tooltip})
        EXPECT_TRUE(holdsWord(wxGetTranslation(text))) << wxGetTranslation(text);
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuMnemonicTest, testing::Values("en", "de", "fr", "es", "it"));

} // namespace
