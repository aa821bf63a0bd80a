#pragma once
// A strict reader of the addresses the nine search rules build, shared by the bad-input
// tests and the fuzz target. It knows each service's host and keyword slot on its own and
// takes nothing from the rules' text except the address under test and, as the reference
// for everything around the keywords, the same rule's address for empty keywords.
//
// CheckSearchAddress returns "" for a well-formed address, else a short reason (never the
// whole address: the keywords may be 100,000 characters long).

#include "SearchServices.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vendrake::urlcheck {

inline bool IsUnreservedByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

inline int UpperHexValue(char ch)
{
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1; // lower-case hex digits are refused too
}

// Decodes a keyword value that may hold only unreserved characters and "%XX" escapes with
// upper-case hex digits, where no escape stands for an unreserved byte (each byte has one
// spelling). Anything else gives nullopt; `why` says what.
inline std::optional<std::string> DecodeKeywordValue(std::string_view value, std::string& why)
{
    std::string bytes;
    bytes.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto ch = static_cast<unsigned char>(value[i]);
        if (IsUnreservedByte(ch)) {
            bytes += static_cast<char>(ch);
            continue;
        }
        if (ch != '%') {
            why = "raw byte " + std::to_string(ch) + " in the keywords at " + std::to_string(i);
            return std::nullopt;
        }
        const int high = i + 1 < value.size() ? UpperHexValue(value[i + 1]) : -1;
        const int low = i + 2 < value.size() ? UpperHexValue(value[i + 2]) : -1;
        if (high < 0 || low < 0) {
            why = "bad escape in the keywords at " + std::to_string(i);
            return std::nullopt;
        }
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        if (IsUnreservedByte(byte)) {
            why = "escaped unreserved byte in the keywords at " + std::to_string(i);
            return std::nullopt;
        }
        bytes += static_cast<char>(byte);
        i += 2;
    }
    return bytes;
}

// Host of `service` for the site `domain`: built-in hosts stand alone, labels go in front
// of the site's domain.
inline std::string ExpectedHost(Service service, std::string_view domain)
{
    auto onSite = [domain](std::string_view label) { return std::string(label) + "." + std::string(domain); };
    switch (service) {
    case Service::Regular:
        return std::string(hosts::kAffiliateRedirect);
    case Service::DealFinder:
        return onSite(hosts::kDealFinderLabel);
    case Service::FreeShipping:
        return onSite(hosts::kSearchLabel);
    case Service::Stores:
        return onSite(hosts::kStoresLabel);
    case Service::WantItNow:
        return onSite(hosts::kWantItNowLabel);
    case Service::GivingWorks:
        return onSite(hosts::kSearchLabel);
    case Service::Reviews:
        return onSite(hosts::kReviewsLabel);
    case Service::PriceComparison:
        return std::string(hosts::kPriceComparison);
    case Service::PriceTrend:
        return std::string(hosts::kPriceTrend);
    }
    return {};
}

// The query parameter that carries the keywords; Price Trend carries them in the path.
inline std::string_view KeywordParameter(Service service)
{
    switch (service) {
    case Service::Regular:
        return "satitle";
    case Service::DealFinder:
        return "Query";
    case Service::FreeShipping:
        return "satitle2";
    case Service::Stores:
        return "query";
    case Service::WantItNow:
        return "satitle";
    case Service::GivingWorks:
        return "query";
    case Service::Reviews:
        return "satitle";
    case Service::PriceComparison:
        return "KW";
    case Service::PriceTrend:
        return "";
    }
    return "";
}

// The parts of an address, pointing into its text.
struct SplitAddress {
    std::string_view host;
    std::string_view path;
    bool hasQuery = false;
    std::vector<std::pair<std::string_view, std::string_view>> parameters; // in order
};

// Splits "http://HOST/PATH[?QUERY]". Past the host only unreserved characters, "%XX" with
// upper-case hex and the separators "/ ? & =" may appear; there is at most one "?", and
// every parameter is NAME=VALUE with exactly one "=".
inline std::optional<SplitAddress> SplitSearchAddress(std::string_view url, std::string& why)
{
    constexpr std::string_view kScheme = "http://";
    if (url.substr(0, kScheme.size()) != kScheme) {
        why = "does not begin with http://";
        return std::nullopt;
    }
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        why = "no path after the host";
        return std::nullopt;
    }
    SplitAddress split;
    split.host = rest.substr(0, slash);
    const std::string_view tail = rest.substr(slash);
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const auto ch = static_cast<unsigned char>(tail[i]);
        if (IsUnreservedByte(ch) || ch == '/' || ch == '?' || ch == '&' || ch == '=') {
            continue;
        }
        if (ch == '%' && i + 2 < tail.size() && UpperHexValue(tail[i + 1]) >= 0 && UpperHexValue(tail[i + 2]) >= 0) {
            i += 2;
            continue;
        }
        why = "byte " + std::to_string(ch) + " not allowed at " + std::to_string(slash + i) + " after the host";
        return std::nullopt;
    }
    const std::size_t question = tail.find('?');
    split.path = tail.substr(0, question);
    if (question == std::string_view::npos) {
        return split;
    }
    split.hasQuery = true;
    std::string_view query = tail.substr(question + 1);
    if (query.find('?') != std::string_view::npos) {
        why = "more than one '?'";
        return std::nullopt;
    }
    while (true) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos || pair.find('=', eq + 1) != std::string_view::npos) {
            why = "parameter " + std::to_string(split.parameters.size()) + " is not NAME=VALUE";
            return std::nullopt;
        }
        split.parameters.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        if (amp == std::string_view::npos) {
            break;
        }
        query = query.substr(amp + 1);
    }
    return split;
}

// Checks `url`, built by `service`'s rule from `domain` and `keywords`: the service's
// host, the fixed path and parameters of the same rule's address for empty keywords,
// unchanged and in order, and one keyword slot whose decoded bytes are exactly `keywords`
// (Price Trend: with "-" for each space).
inline std::string CheckSearchAddress(Service service, std::string_view domain, std::string_view keywords,
                                      std::string_view url)
{
    std::string why;
    const auto split = SplitSearchAddress(url, why);
    if (!split) {
        return why;
    }
    const std::string host = ExpectedHost(service, domain);
    if (split->host != host) {
        return "host is not " + host;
    }

    const std::string referenceUrl = GetService(service).rule(domain, "");
    const auto reference = SplitSearchAddress(referenceUrl, why);
    if (!reference) {
        return "address for empty keywords: " + why;
    }
    if (reference->host != host) {
        return "address for empty keywords: host is not " + host;
    }

    if (service == Service::Regular) {
        const std::string path = "/rover/1/" + std::string(FindPlacementCode(domain)) + "/1";
        if (split->path != path) {
            return "path is not " + path;
        }
    }

    std::string wanted(keywords);
    std::string_view slot;
    if (service == Service::PriceTrend) {
        for (char& ch : wanted) {
            if (ch == ' ') {
                ch = '-';
            }
        }
        constexpr std::string_view kSuffix = "-s.htm";
        const std::string_view path = split->path;
        if (split->hasQuery || reference->hasQuery) {
            return "Price Trend address has a query";
        }
        if (reference->path != "/-s.htm") {
            return "Price Trend address for empty keywords has path " + std::string(reference->path);
        }
        if (path.size() < 1 + kSuffix.size() || path.front() != '/' ||
            path.substr(path.size() - kSuffix.size()) != kSuffix) {
            return "Price Trend path is not /KEYWORDS-s.htm";
        }
        slot = path.substr(1, path.size() - 1 - kSuffix.size());
    } else {
        if (!split->hasQuery) {
            return "no query";
        }
        if (split->path != reference->path) {
            return "path differs from the address for empty keywords";
        }
        if (split->parameters.size() != reference->parameters.size()) {
            return std::to_string(split->parameters.size()) + " parameters, not " +
                std::to_string(reference->parameters.size());
        }
        const std::string_view name = KeywordParameter(service);
        int slots = 0;
        for (std::size_t i = 0; i < split->parameters.size(); ++i) {
            const auto& [gotName, gotValue] = split->parameters[i];
            const auto& [refName, refValue] = reference->parameters[i];
            if (gotName != refName) {
                return "parameter " + std::to_string(i) + " is " + std::string(gotName) + ", not " +
                    std::string(refName);
            }
            if (gotName == name) {
                ++slots;
                slot = gotValue;
                if (!refValue.empty()) {
                    return "keyword parameter not empty for empty keywords";
                }
            } else if (gotValue != refValue) {
                return "value of " + std::string(gotName) + " changed";
            }
        }
        if (slots != 1) {
            return std::to_string(slots) + " keyword parameters named " + std::string(name);
        }
    }

    const auto decoded = DecodeKeywordValue(slot, why);
    if (!decoded) {
        return why;
    }
    if (*decoded != wanted) {
        std::size_t at = 0;
        while (at < decoded->size() && at < wanted.size() && (*decoded)[at] == wanted[at]) {
            ++at;
        }
        return "decoded keywords (" + std::to_string(decoded->size()) + " bytes) differ from the keywords (" +
            std::to_string(wanted.size()) + " bytes) at byte " + std::to_string(at);
    }
    return {};
}

} // namespace vendrake::urlcheck
