#pragma once
// The day a sold listing ended, as the sites write it beside the listing in their own
// language: "Sold  Oct 5, 2026", "Sold 5 Oct 2026", "Verkauft  5. Okt. 2026",
// "Vendu le 5 oct. 2026", "Venduto 5 ott 2026", "Vendido 5 oct 2026", "Verkocht 5 okt 2026".

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vendrake {

struct Date {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31

    auto operator<=>(const Date&) const = default;
};

// The one date `text` names by day, month name (or its short form) and four-digit year,
// in English, German, French, Italian, Spanish or Dutch. None when the text names no such
// date, more than one, or a day the month does not have.
std::optional<Date> ReadSoldDate(std::string_view text);

// Whether `date` is a day of the calendar between eBay's first year and 2200.
bool IsCalendarDay(const Date& date);

// "2026-10-05": read alike in every language.
std::string FormatDate(const Date& date);

} // namespace vendrake
