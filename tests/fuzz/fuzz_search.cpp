// libFuzzer target: arbitrary bytes through keyword trimming, the white-space test, the
// placement lookup and the nine address rules. The checks (FuzzChecks.h) abort on any
// broken property; AddressSanitizer and UndefinedBehaviorSanitizer catch the rest.
//
// Input layout: the first byte picks the site. Below 0x80 it is one of the sixteen site
// domains (bit 0x40: written in capitals) and the remaining bytes are the keywords. From
// 0x80 up the domain is the bytes up to the first "\n" and the keywords follow it.

#include "FuzzChecks.h"

#include "SiteTable.h"
#include "TextUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto selector = static_cast<unsigned char>(input[0]);
    std::string domain;
    std::string_view keywords;
    if (selector < 0x80) {
        domain = vendrake::g_sites[selector % vendrake::kSiteCount].pszDomain;
        if (selector & 0x40) {
            for (char& ch : domain) {
                if (ch >= 'a' && ch <= 'z') {
                    ch = static_cast<char>(ch - 'a' + 'A');
                }
            }
        }
        keywords = input.substr(1);
    } else {
        const std::string_view rest = input.substr(1);
        const std::size_t newline = rest.find('\n');
        domain = std::string(rest.substr(0, newline));
        if (newline != std::string_view::npos) {
            keywords = rest.substr(newline + 1);
        }
    }

    using namespace vendrake::fuzz;
    CheckTrimming(keywords);
    CheckWhiteSpaceRange(keywords);
    CheckPlacement(domain);
    const std::string trimmed = vendrake::TrimKeywords(keywords);
    CheckRules(domain, trimmed);
    if (trimmed != keywords) {
        // The rules take any bytes, not only trimmed ones.
        CheckRules(domain, keywords);
    }
    return 0;
}
