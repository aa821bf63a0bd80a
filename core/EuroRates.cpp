#include "EuroRates.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vendrake {
namespace {

constexpr double kMaxRate = 1'000'000;
constexpr std::size_t kMaxCurrencies = 100;
constexpr std::string_view kEuro = "EUR";
constexpr std::string_view kEnvelopeEnd = "</gesmes:Envelope>";

bool IsCode(std::string_view code)
{
    if (code.size() != 3)
        return false;
    for (const char c : code)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

std::optional<double> ReadRate(std::string_view text)
{
    double rate = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    if (error != std::errc() || end != text.data() + text.size() || !(rate > 0) || !(rate < kMaxRate))
        return std::nullopt;
    return rate;
}

// "2026-12-17", as the bank and the program's file write a day.
std::optional<Date> ReadDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const Date date{number(0, 4), number(5, 2), number(8, 2)};
    if (!IsCalendarDay(date))
        return std::nullopt;
    return date;
}

// The value of the attribute `name` (quoted with ' or ") in `tag`.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name)
{
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n');
        const std::size_t eq = at + name.size();
        if (!starts || eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '\'' && tag[eq + 1] != '"'))
            continue;
        const std::size_t end = tag.find(tag[eq + 1], eq + 2);
        if (end == std::string_view::npos)
            return std::nullopt;
        return tag.substr(eq + 2, end - eq - 2);
    }
    return std::nullopt;
}

bool AddRate(EuroRates& rates, std::string_view code, std::string_view rateText)
{
    const std::optional<double> rate = ReadRate(rateText);
    if (!IsCode(code) || code == kEuro || !rate || rates.perEuro.size() == kMaxCurrencies)
        return false;
    for (const auto& [known, value] : rates.perEuro)
        if (known == code)
            return false;
    rates.perEuro.emplace_back(std::string(code), *rate);
    return true;
}

std::optional<double> RateOf(std::string_view code, const EuroRates& rates)
{
    if (code == kEuro)
        return 1.0;
    for (const auto& [known, rate] : rates.perEuro)
        if (known == code)
            return rate;
    return std::nullopt;
}

} // namespace

std::optional<EuroRates> ParseEcbRates(std::string_view xml, Date today)
{
    if (xml.size() > kMaxEuroRatesBytes)
        return std::nullopt;
    // A file cut short would lose currencies without a word.
    while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r' || xml.back() == ' ' || xml.back() == '\t'))
        xml.remove_suffix(1);
    if (!xml.ends_with(kEnvelopeEnd))
        return std::nullopt;
    EuroRates rates;
    rates.fetched = today;
    bool dated = false;
    for (std::size_t at = xml.find("<Cube"); at != std::string_view::npos; at = xml.find("<Cube", at + 1)) {
        const std::size_t end = xml.find('>', at);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view tag = xml.substr(at, end - at);
        if (tag.find('<', 1) != std::string_view::npos)
            return std::nullopt; // a tag left open
        if (const auto time = Attribute(tag, "time")) {
            const std::optional<Date> day = ReadDay(*time);
            if (dated || !day)
                return std::nullopt; // one day's rates, or nothing
            rates.day = *day;
            dated = true;
        }
        const auto currency = Attribute(tag, "currency");
        const auto rate = Attribute(tag, "rate");
        if (currency.has_value() != rate.has_value())
            return std::nullopt;
        if (currency && !AddRate(rates, *currency, *rate))
            return std::nullopt;
    }
    if (!dated || rates.perEuro.empty())
        return std::nullopt;
    return rates;
}

std::string FormatRatesFile(const EuroRates& rates)
{
    std::string text = "day " + FormatDate(rates.day) + "\nfetched " + FormatDate(rates.fetched) + "\n";
    for (const auto& [code, rate] : rates.perEuro) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", rate);
        text += code + " " + number + "\n";
    }
    return text;
}

std::optional<EuroRates> ParseRatesFile(std::string_view text)
{
    if (text.size() > kMaxEuroRatesBytes)
        return std::nullopt;
    EuroRates rates;
    std::size_t line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // a file cut short
        const std::string_view row = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t space = row.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = row.substr(0, space);
        const std::string_view value = row.substr(space + 1);
        if (line == 0 || line == 1) {
            const std::optional<Date> day = ReadDay(value);
            if (!day || key != (line == 0 ? "day" : "fetched"))
                return std::nullopt;
            (line == 0 ? rates.day : rates.fetched) = *day;
        } else if (!AddRate(rates, key, value)) {
            return std::nullopt;
        }
        ++line;
    }
    if (rates.perEuro.empty())
        return std::nullopt;
    return rates;
}

bool NeedsFetch(const std::optional<EuroRates>& kept, Date today)
{
    return !kept || kept->fetched != today;
}

std::optional<Money> Convert(const Money& money, std::string_view currency, const EuroRates& rates)
{
    const std::optional<double> from = RateOf(money.currency, rates);
    const std::optional<double> to = RateOf(currency, rates);
    if (!from || !to)
        return std::nullopt;
    const double cents = std::round(static_cast<double>(money.cents) / *from * *to);
    if (!(cents >= 0) || cents > static_cast<double>(kMaxCents) * kMaxRate)
        return std::nullopt;
    return Money{static_cast<std::int64_t>(cents), currency};
}

} // namespace vendrake
