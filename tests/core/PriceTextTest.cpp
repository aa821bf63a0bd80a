#include "PriceFormats.h"
#include "PriceText.h"
#include "SiteChoice.h"
#include "SiteTable.h"

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vendrake {
namespace {

using vendrake::test::PrintTo;

TEST(PriceFormatsTest, HasOneRowPerSiteInTheSitesOrder)
{
    for (std::size_t i = 0; i < kSiteCount; ++i)
        EXPECT_STREQ(g_priceFormats[i].pszSiteCode, g_sites[i].pszSiteCode) << i;
}

std::size_t Site(const char* code)
{
    const std::optional<std::size_t> site = FindSite(code);
    EXPECT_TRUE(site) << code;
    return site.value_or(0);
}

struct PriceRow {
    const char* name;
    const char* site;
    const char* text;
    std::optional<std::int64_t> cents; // none: not read
};

class PriceTableTest : public testing::TestWithParam<PriceRow> { };

TEST_P(PriceTableTest, ReadsThePriceInTheSitesOwnFormatOnly)
{
    const PriceRow& row = GetParam();
    const std::size_t site = Site(row.site);
    const std::optional<Money> price = ReadPrice(row.text, site);
    if (!row.cents) {
        EXPECT_FALSE(price) << "read " << FormatMoney(*price);
        return;
    }
    ASSERT_TRUE(price);
    EXPECT_EQ(price->cents, *row.cents);
    EXPECT_EQ(price->currency, g_sites[site].pszCurrency);
}

#define NBSP "\xC2\xA0"
#define NNBSP "\xE2\x80\xAF"
#define EURO "\xE2\x82\xAC"
#define POUND "\xC2\xA3"

// clang-format off
const PriceRow kPriceRows[] = {
    // Each site's own way, with and without thousands.
    {"US",            "US",   "$12.34",            1234},
    {"US_marked",     "US",   "US $1,234.50",      123450},
    {"US_whole",      "US",   "$7",                700},
    {"AU",            "AU",   "AU $12.34",         1234},
    {"AU_joined",     "AU",   "AU$1,234.00",       123400},
    {"AT",            "AT",   "EUR 12,34",         1234},
    {"AT_thousands",  "AT",   "EUR 1.234,56",      123456},
    {"BENL",          "BENL", EURO " 12,34",       1234},
    {"BENL_nbsp",     "BENL", EURO NBSP "1.234,56", 123456},
    {"BEFR",          "BEFR", "12,34 EUR",         1234},
    {"BEFR_space",    "BEFR", "1" NNBSP "234,56 EUR", 123456},
    {"CA",            "CA",   "C $12.34",          1234},
    {"CA_thousands",  "CA",   "C $1,234.56",       123456},
    {"FR",            "FR",   "12,34 EUR",         1234},
    {"FR_space",      "FR",   "1 234,56" NBSP "EUR", 123456},
    {"DE",            "DE",   "EUR 12,34",         1234},
    {"DE_thousands",  "DE",   "EUR 12.345,00",     1234500},
    {"IN",            "IN",   "Rs. 1,234.00",      123400},
    {"IN_code",       "IN",   "INR 99.50",         9950},
    {"IT",            "IT",   "EUR 12,34",         1234},
    {"IT_sign",       "IT",   EURO " 149,90",      14990},
    {"IE",            "IE",   "EUR 12.34",         1234},
    {"IE_thousands",  "IE",   "EUR 1,234.56",      123456},
    {"NL",            "NL",   EURO " 12,34",       1234},
    {"SG",            "SG",   "S$12.34",           1234},
    {"SG_thousands",  "SG",   "S$ 1,234.56",       123456},
    {"ES",            "ES",   "12,34 EUR",         1234},
    {"ES_thousands",  "ES",   "1.234,56 EUR",      123456},
    {"CH",            "CH",   "CHF 12.34",         1234},
    {"CH_apostrophe", "CH",   "CHF 1'234.50",      123450},
    {"CH_typographic","CH",   "CHF 1\xE2\x80\x99" "234.50", 123450},
    {"UK",            "UK",   POUND "12.34",       1234},
    {"UK_thousands",  "UK",   POUND "1,234.50",    123450},
    {"UK_spaces",     "UK",   "  " POUND "12.34\n ", 1234},
    // Another currency than the site's: not converted, not read.
    {"CanadianOnUS",  "US",   "C $12.34",          std::nullopt},
    {"USOnUK",        "UK",   "US $12.34",         std::nullopt},
    {"AustralianOnUS","US",   "AU $12.34",         std::nullopt},
    {"PoundOnDE",     "DE",   POUND "12.34",       std::nullopt},
    {"EuroOnCH",      "CH",   "EUR 12.34",         std::nullopt},
    {"NoMark",        "DE",   "12,34",             std::nullopt},
    // The other decimal mark than the site's: ambiguous, not read.
    {"DotOnDE",       "DE",   "EUR 12.34",         std::nullopt},
    {"CommaOnUS",     "US",   "$12,34",            std::nullopt},
    {"OneDecimal",    "UK",   POUND "12.3",        std::nullopt},
    {"BadGroups",     "US",   "$1,23,456.00",      std::nullopt},
    {"MixedGroups",   "DE",   "EUR 1.234 567,00",  std::nullopt},
    // Ranges: a listing of several prices has no one price.
    {"RangeUS",       "US",   "$10.00 to $20.00",  std::nullopt},
    {"RangeDE",       "DE",   "EUR 10,00 bis EUR 20,00", std::nullopt},
    {"RangeFR",       "FR",   "10,00 EUR " "\xC3\xA0" " 20,00 EUR", std::nullopt},
    // Junk where the price should be.
    {"Empty",         "US",   "",                  std::nullopt},
    {"Words",         "US",   "See price",         std::nullopt},
    {"WordsAround",   "US",   "about $12.34",      std::nullopt},
    {"Markup",        "UK",   POUND "12.34<b>",    std::nullopt},
    {"TooLarge",      "US",   "$9,999,999,999,999.00", std::nullopt},
    {"DoubleMark",    "DE",   "EUR 12,34 EUR",     std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sites, PriceTableTest, testing::ValuesIn(kPriceRows),
                         [](const testing::TestParamInfo<PriceRow>& info) { return std::string(info.param.name); });

struct ShippingRow {
    const char* name;
    const char* site;
    const char* lines;
    Shipping::Kind kind;
    std::int64_t cents;
};

class ShippingTableTest : public testing::TestWithParam<ShippingRow> { };

TEST_P(ShippingTableTest, ReadsFreeAnAmountOrNothing)
{
    const ShippingRow& row = GetParam();
    const std::size_t site = Site(row.site);
    const Shipping shipping = ReadShipping(row.lines, site);
    EXPECT_EQ(shipping.kind, row.kind);
    if (row.kind != Shipping::Kind::Unknown) {
        EXPECT_EQ(shipping.cost.cents, row.cents);
        EXPECT_EQ(shipping.cost.currency, g_sites[site].pszCurrency);
    }
}

using K = Shipping::Kind;
// clang-format off
const ShippingRow kShippingRows[] = {
    {"US_free",      "US",   "Free shipping",                     K::Free,   0},
    {"US_amount",    "US",   "+$5.99 shipping",                   K::Amount, 599},
    {"US_delivery",  "US",   "+$1,005.00 delivery",               K::Amount, 100500},
    {"AU_free",      "AU",   "Free postage",                      K::Free,   0},
    {"AU_amount",    "AU",   "+AU $9.95 postage",                 K::Amount, 995},
    {"AT_free",      "AT",   "Kostenloser Versand",               K::Free,   0},
    {"AT_amount",    "AT",   "+EUR 4,99 Versand",                 K::Amount, 499},
    {"BENL_free",    "BENL", "Gratis verzending",                 K::Free,   0},
    {"BENL_amount",  "BENL", "+" EURO " 6,95 verzendkosten",      K::Amount, 695},
    {"BEFR_free",    "BEFR", "Livraison gratuite",                K::Free,   0},
    {"BEFR_amount",  "BEFR", "+6,95 EUR livraison",               K::Amount, 695},
    {"CA_free",      "CA",   "Free shipping",                     K::Free,   0},
    {"CA_amount",    "CA",   "+C $12.00 shipping",                K::Amount, 1200},
    {"FR_free",      "FR",   "Livraison gratuite",                K::Free,   0},
    {"FR_amount",    "FR",   "+8,50" NBSP "EUR livraison",        K::Amount, 850},
    {"DE_free",      "DE",   "Kostenloser Versand",               K::Free,   0},
    {"DE_amount",    "DE",   "+EUR 4,99 Versand",                 K::Amount, 499},
    {"IN_free",      "IN",   "Free shipping",                     K::Free,   0},
    {"IN_amount",    "IN",   "+Rs. 50.00 shipping",               K::Amount, 5000},
    {"IT_free",      "IT",   "Spedizione gratuita",               K::Free,   0},
    {"IT_amount",    "IT",   "+EUR 18,44 di spese di spedizione stimate", K::Amount, 1844},
    {"IE_free",      "IE",   "Free postage",                      K::Free,   0},
    {"IE_amount",    "IE",   "+EUR 7.50 postage",                 K::Amount, 750},
    {"NL_free",      "NL",   "Gratis verzending",                 K::Free,   0},
    {"NL_amount",    "NL",   "+" EURO " 4,10 verzendkosten",      K::Amount, 410},
    {"SG_free",      "SG",   "Free shipping",                     K::Free,   0},
    {"SG_amount",    "SG",   "+S$ 15.00 shipping",                K::Amount, 1500},
    {"ES_free",      "ES",   "Env\xC3\xAD" "o gratis",            K::Free,   0},
    {"ES_amount",    "ES",   "+5,00 EUR de env\xC3\xAD" "o",      K::Amount, 500},
    {"CH_free",      "CH",   "Kostenloser Versand",               K::Free,   0},
    {"CH_amount",    "CH",   "+CHF 9.00 Versand",                 K::Amount, 900},
    {"UK_free",      "UK",   "Free postage",                      K::Free,   0},
    {"UK_amount",    "UK",   "+" POUND "3.99 postage",            K::Amount, 399},
    // The card form hands every attribute row: the price row is no shipping line.
    {"CardRows",     "UK",   POUND "12.34\nBuy it now\n+" POUND "2.50 delivery", K::Amount, 250},
    {"CardFreeRow",  "DE",   "EUR 12,34\nKostenloser Versand",    K::Free,   0},
    // Nothing said, or said in a way not read: unknown, never free.
    {"None",         "US",   "",                                  K::Unknown, 0},
    {"NotSpecified", "US",   "Shipping not specified",            K::Unknown, 0},
    {"Pickup",       "UK",   "Collection in person",              K::Unknown, 0},
    {"OtherCurrency","US",   "+C $5.00 shipping",                 K::Unknown, 0},
    {"NoPlus",       "UK",   POUND "3.99",                        K::Unknown, 0},
    {"Range",        "US",   "+$5.00 to $9.00 shipping",          K::Unknown, 0},
    {"OtherLanguage","DE",   "Free shipping",                     K::Unknown, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sites, ShippingTableTest, testing::ValuesIn(kShippingRows),
                         [](const testing::TestParamInfo<ShippingRow>& info) { return std::string(info.param.name); });

TEST(FormatMoneyTest, GivesTheCodeAndTwoDecimals)
{
    EXPECT_EQ(FormatMoney({123456, "EUR"}), "EUR 1234.56");
    EXPECT_EQ(FormatMoney({5, "GBP"}, ','), "GBP 0,05");
    EXPECT_EQ(FormatMoney({0, "USD"}), "USD 0.00");
}

} // namespace
} // namespace vendrake
