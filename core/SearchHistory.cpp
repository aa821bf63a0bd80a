#include "SearchHistory.h"

#include "TextUtil.h"

#include <algorithm>
#include <utility>

namespace vendrake {

bool SearchHistory::IsRememberable(std::string_view keywords)
{
    if (keywords.empty() || keywords.size() > kMaxEntryBytes || TrimKeywords(keywords) != keywords ||
        !IsValidUtf8(keywords)) {
        return false;
    }
    // A settings file holds one entry a line, and a control character there would make
    // the line, and every line after it, unreadable.
    return std::none_of(keywords.begin(), keywords.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

namespace {
std::string OneSpaceApart(std::string_view keywords)
{
    std::string entry;
    for (const char c : keywords) {
        if (c != ' ' || entry.empty() || entry.back() != ' ') {
            entry += c;
        }
    }
    return entry;
}
} // namespace

bool SearchHistory::Add(std::string_view typed)
{
    if (!IsRememberable(typed)) {
        return false;
    }
    const std::string keywords = OneSpaceApart(typed);
    const auto found = std::find(m_entries.begin(), m_entries.end(), keywords);
    if (found != m_entries.end()) {
        m_entries.erase(found);
    } else if (m_entries.size() == kMaxEntries) {
        m_entries.pop_back();
    }
    m_entries.insert(m_entries.begin(), keywords);
    return true;
}

bool SearchHistory::Remove(std::string_view keywords)
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), keywords);
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    return true;
}

void SearchHistory::Assign(const std::vector<std::string>& stored)
{
    m_entries.clear();
    for (const std::string& entry : stored) {
        if (m_entries.size() == kMaxEntries) {
            break;
        }
        if (!IsRememberable(entry)) {
            continue;
        }
        std::string keywords = OneSpaceApart(entry);
        if (std::find(m_entries.begin(), m_entries.end(), keywords) == m_entries.end()) {
            m_entries.push_back(std::move(keywords));
        }
    }
}

} // namespace vendrake
