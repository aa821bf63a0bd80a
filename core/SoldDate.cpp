#include "SoldDate.h"

#include <cstdio>

namespace vendrake {
namespace {

// The beginnings of the month names and their short forms in the sites' six languages,
// lower case (UTF-8 where accented). A word is the month whose longest entry it starts
// with: "juin" and "juil" need their fourth letter, "mars" and "maart" their third.
struct MonthWord {
    std::string_view start;
    int month;
};
// clang-format off
constexpr MonthWord kMonthWords[] = {
    {"jan", 1}, {"ene", 1}, {"gen", 1},
    {"feb", 2}, {"f\xC3\xA9v", 2}, {"fev", 2},
    {"mar", 3}, {"m\xC3\xA4r", 3}, {"mrz", 3}, {"mrt", 3}, {"maa", 3},
    {"apr", 4}, {"avr", 4}, {"abr", 4},
    {"may", 5}, {"mai", 5}, {"mag", 5}, {"mei", 5},
    {"jun", 6}, {"juin", 6}, {"giu", 6},
    {"jul", 7}, {"juil", 7}, {"lug", 7},
    {"aug", 8}, {"ao\xC3\xBB", 8}, {"aou", 8}, {"ago", 8},
    {"sep", 9}, {"set", 9},
    {"oct", 10}, {"okt", 10}, {"ott", 10},
    {"nov", 11},
    {"dec", 12}, {"dez", 12}, {"d\xC3\xA9""c", 12}, {"dic", 12},
};
// clang-format on

constexpr int kFirstYear = 1995; // eBay's first year
constexpr int kLastYear = 2200;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0x80;
}

std::string Lower(std::string_view word)
{
    std::string out(word);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Upper-case accented letters of the month names: Ä (U+00C4), É (U+00C9), Û (U+00DB).
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '\xC3' && (out[i + 1] == '\x84' || out[i + 1] == '\x89' || out[i + 1] == '\x9B'))
            out[i + 1] = static_cast<char>(out[i + 1] + 0x20);
    return out;
}

// The month `word` names, 0 for none. Month names are at most nine letters: a longer word
// ("septembre" has nine) is another word that happens to start alike.
int MonthOf(std::string_view word)
{
    constexpr std::size_t kLongestName = 12; // bytes: "septiembre", "f\xC3\xA9vrier"...
    if (word.size() > kLongestName)
        return 0;
    const std::string lower = Lower(word);
    std::size_t best = 0;
    int month = 0;
    for (const MonthWord& entry : kMonthWords) {
        if (lower.starts_with(entry.start) && entry.start.size() > best) {
            best = entry.start.size();
            month = entry.month;
        }
    }
    return month;
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int month, int year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

std::optional<Date> ReadSoldDate(std::string_view text)
{
    Date date;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t begin = i;
        if (IsDigit(text[i])) {
            while (i < text.size() && IsDigit(text[i]))
                ++i;
            const std::string_view number = text.substr(begin, i - begin);
            if (number.size() <= 2) {
                if (date.day)
                    return std::nullopt; // two days
                date.day = std::stoi(std::string(number));
            } else if (number.size() == 4) {
                if (date.year)
                    return std::nullopt;
                date.year = std::stoi(std::string(number));
            } else {
                return std::nullopt;
            }
        } else if (IsWordByte(text[i])) {
            while (i < text.size() && IsWordByte(text[i]))
                ++i;
            if (const int month = MonthOf(text.substr(begin, i - begin))) {
                if (date.month)
                    return std::nullopt;
                date.month = month;
            }
        } else {
            ++i;
        }
    }
    if (!IsCalendarDay(date))
        return std::nullopt;
    return date;
}

bool IsCalendarDay(const Date& date)
{
    return date.month >= 1 && date.month <= 12 && date.year >= kFirstYear && date.year <= kLastYear && date.day >= 1 &&
        date.day <= DaysIn(date.month, date.year);
}

std::string FormatDate(const Date& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

} // namespace vendrake
