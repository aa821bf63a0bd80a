#include "PriceText.h"

#include "PriceFormats.h"
#include "SiteTable.h"

#include <algorithm>

namespace vendrake {
namespace {

constexpr std::size_t kMaxIntegerDigits = 12;

// The spaces pages put between digits and marks, and the typographic apostrophe of
// Swiss thousands, as the plain characters the formats name.
std::string Normalize(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kSame[] = {
        {"\xC2\xA0", ' '},      // U+00A0 no-break space
        {"\xE2\x80\xAF", ' '},  // U+202F narrow no-break space
        {"\xE2\x80\x89", ' '},  // U+2009 thin space
        {"\xE2\x80\x99", '\''}, // U+2019 right single quotation mark
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : kSame) {
            if (text.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        const char c = text[i++];
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

std::string WithoutSpaces(std::string_view text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSiteMark(std::string_view mark, const PriceFormat& format)
{
    return !mark.empty() && std::find(format.marks.begin(), format.marks.end(), mark) != format.marks.end();
}

// The one amount in `text`: where its digits stand and what it is. None when the text
// has no number, more than one (a range), or one not written in the site's way.
struct Amount {
    std::size_t begin;
    std::size_t end;
    std::int64_t cents;
};

std::optional<std::int64_t> ParseNumber(std::string_view run, const PriceFormat& format)
{
    std::string_view integer = run;
    std::int64_t fraction = 0;
    if (const std::size_t mark = run.find(format.decimalMark); mark != std::string_view::npos) {
        const std::string_view digits = run.substr(mark + 1);
        if (digits.size() != 2 || !IsDigit(digits[0]) || !IsDigit(digits[1]))
            return std::nullopt;
        fraction = (digits[0] - '0') * 10 + (digits[1] - '0');
        integer = run.substr(0, mark);
    }
    // Plain digits, or groups of three after a first group of one to three, all set
    // apart by the same separator.
    char separator = 0;
    std::size_t groupLength = 0;
    std::size_t digitCount = 0;
    std::int64_t value = 0;
    bool grouped = false;
    for (const char c : integer) {
        if (IsDigit(c)) {
            if (++digitCount > kMaxIntegerDigits)
                return std::nullopt;
            value = value * 10 + (c - '0');
            ++groupLength;
            continue;
        }
        if ((separator && c != separator) || (!grouped && groupLength > 3) || (grouped && groupLength != 3))
            return std::nullopt;
        separator = c;
        grouped = true;
        groupLength = 0;
    }
    if (digitCount == 0 || (grouped && groupLength != 3))
        return std::nullopt;
    const std::int64_t cents = value * 100 + fraction;
    if (cents > kMaxCents)
        return std::nullopt;
    return cents;
}

std::optional<Amount> FindAmount(std::string_view text, const PriceFormat& format)
{
    auto inNumber = [&](char c) {
        return c == format.decimalMark || format.groupMarks.find(c) != std::string_view::npos;
    };
    std::optional<Amount> found;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() &&
               (IsDigit(text[i]) || (inNumber(text[i]) && i + 1 < text.size() && IsDigit(text[i + 1]))))
            ++i;
        if (found)
            return std::nullopt; // a second number: a range, or not a price
        const std::optional<std::int64_t> cents = ParseNumber(text.substr(begin, i - begin), format);
        if (!cents)
            return std::nullopt;
        found = Amount{begin, i, *cents};
    }
    return found;
}

// The currency mark `text` begins with: the longest of every site's marks, so that a
// Canadian "C $" is not a "$", followed by a space or the end.
std::string_view LeadingMark(std::string_view text)
{
    std::string_view best;
    for (const std::string_view mark : g_allCurrencyMarks) {
        // Marks are written without spaces; "AU $" in a page matches "AU$".
        std::size_t at = 0;
        std::size_t taken = 0;
        while (at < mark.size() && taken < text.size()) {
            if (text[taken] == ' ' && taken > 0) {
                ++taken;
                continue;
            }
            if (text[taken] != mark[at])
                break;
            ++at;
            ++taken;
        }
        const bool whole = at == mark.size() && (taken == text.size() || text[taken] == ' ');
        if (whole && mark.size() > best.size())
            best = mark;
    }
    return best;
}

bool ContainsAsciiLower(std::string_view text, std::string_view phrase)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find(phrase) != std::string::npos;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// One shipping line that gives an amount: "+", the site's mark before or after the
// amount, then any words ("+EUR 4,99 Versand", "+4,99 EUR livraison", "+£3.99 postage").
std::optional<Money> ReadShippingAmount(std::string_view line, const PriceFormat& format, std::string_view currency)
{
    line = Trimmed(line);
    if (line.empty() || line.front() != '+')
        return std::nullopt;
    line.remove_prefix(1);
    const std::optional<Amount> amount = FindAmount(line, format);
    if (!amount)
        return std::nullopt;
    const std::string before = WithoutSpaces(line.substr(0, amount->begin));
    if (before.empty()) {
        if (!IsSiteMark(LeadingMark(Trimmed(line.substr(amount->end))), format))
            return std::nullopt;
    } else if (!IsSiteMark(before, format)) {
        return std::nullopt;
    }
    return Money{amount->cents, currency};
}

} // namespace

std::optional<Money> ReadPrice(std::string_view text, std::size_t site)
{
    if (site >= kSiteCount)
        return std::nullopt;
    const PriceFormat& format = g_priceFormats[site];
    const std::string normal = Normalize(text);
    const std::optional<Amount> amount = FindAmount(normal, format);
    if (!amount)
        return std::nullopt;
    const std::string before = WithoutSpaces(std::string_view(normal).substr(0, amount->begin));
    const std::string after = WithoutSpaces(std::string_view(normal).substr(amount->end));
    const bool marked = before.empty() != after.empty() && IsSiteMark(before.empty() ? after : before, format);
    if (!marked)
        return std::nullopt;
    return Money{amount->cents, g_sites[site].pszCurrency};
}

Shipping ReadShipping(std::string_view lines, std::size_t site)
{
    if (site >= kSiteCount)
        return {};
    const PriceFormat& format = g_priceFormats[site];
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string line = Normalize(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
        for (const std::string_view phrase : format.freeShipping)
            if (!phrase.empty() && ContainsAsciiLower(line, phrase))
                return {Shipping::Kind::Free, Money{0, g_sites[site].pszCurrency}};
        if (const std::optional<Money> cost = ReadShippingAmount(line, format, g_sites[site].pszCurrency))
            return {Shipping::Kind::Amount, *cost};
    }
    return {};
}

std::string FormatMoney(const Money& money, char decimalMark)
{
    const std::int64_t cents = money.cents < 0 ? -money.cents : money.cents;
    std::string text(money.currency);
    text += ' ';
    if (money.cents < 0)
        text += '-';
    text += std::to_string(cents / 100);
    text += decimalMark;
    text += static_cast<char>('0' + cents % 100 / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

} // namespace vendrake
