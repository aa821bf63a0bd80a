#include "PriceFormats.h"

namespace vendrake {

namespace {
constexpr std::string_view kEuro = "\xE2\x82\xAC";  // U+20AC
constexpr std::string_view kPound = "\xC2\xA3";     // U+00A3
constexpr std::string_view kRupee = "\xE2\x82\xB9"; // U+20B9
} // namespace

// As the sites show them in their result pages: "$12.34", "AU $12.34", "EUR 12,34",
// "12,34 EUR", "C $12.34", "CHF 1'234.50", "£12.34", "S$12.34", "Rs. 1,234.00".
// clang-format off
const std::array<PriceFormat, kSiteCount> g_priceFormats = {{
    {"US",   {"$", "US$"},      '.', ",",  {"free shipping", "free delivery"}},
    {"AU",   {"AU$"},           '.', ",",  {"free postage", "free delivery", "free shipping"}},
    {"AT",   {"EUR", kEuro},    ',', ". ", {"kostenloser versand", "versand kostenlos", "gratis versand"}},
    {"BENL", {kEuro, "EUR"},    ',', ". ", {"gratis verzending", "gratis verzonden"}},
    {"BEFR", {"EUR", kEuro},    ',', ". ", {"livraison gratuite", "livraison offerte"}},
    {"CA",   {"C$"},            '.', ",",  {"free shipping", "free delivery", "livraison gratuite"}},
    {"FR",   {"EUR", kEuro},    ',', ". ", {"livraison gratuite", "livraison offerte"}},
    {"DE",   {"EUR", kEuro},    ',', ". ", {"kostenloser versand", "versand kostenlos", "gratis versand"}},
    {"IN",   {"Rs.", "INR", kRupee}, '.', ",", {"free shipping", "free delivery"}},
    {"IT",   {"EUR", kEuro},    ',', ". ", {"spedizione gratuita", "spedizione gratis"}},
    {"IE",   {"EUR", kEuro},    '.', ",",  {"free postage", "free delivery", "free shipping"}},
    {"NL",   {kEuro, "EUR"},    ',', ". ", {"gratis verzending", "gratis verzonden"}},
    {"SG",   {"S$"},            '.', ",",  {"free shipping", "free delivery"}},
    {"ES",   {"EUR", kEuro},    ',', ". ", {"env\xC3\xADo gratis", "env\xC3\xADo gratuito"}},
    {"CH",   {"CHF"},           '.', "'",  {"kostenloser versand", "versand kostenlos", "livraison gratuite", "spedizione gratuita"}},
    {"UK",   {kPound, "GBP"},   '.', ",",  {"free postage", "free delivery", "free shipping"}},
}};
// clang-format on

const std::array<std::string_view, 13> g_allCurrencyMarks = {
    "$", "US$", "AU$", "C$", "S$", "EUR", kEuro, "CHF", kPound, "GBP", "Rs.", "INR", kRupee,
};

} // namespace vendrake
