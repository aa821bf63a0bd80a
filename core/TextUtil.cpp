#include "TextUtil.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace vendrake {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// One element of a UTF-8 text: a well-formed character, or a single byte that does not
// start a well-formed character. Such a byte has no code point and counts as non-space,
// so trimming keeps it together with everything between it and the other end.
struct Utf8Element {
    std::size_t length; // bytes taken, at least 1
    bool valid;
    char32_t codePoint; // only when valid
};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

// Decodes strictly: overlong forms, surrogates and values above U+10FFFF are not
// characters, and a malformed sequence yields its first byte alone as invalid.
Utf8Element DecodeAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80u) {
        return {1, true, lead};
    }

    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return {1, false, 0};
    }

    if (text.size() - pos < length) {
        return {1, false, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) {
            return {1, false, 0};
        }
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return {1, false, 0};
    }
    return {length, true, codePoint};
}

} // namespace

bool IsTrimSpace(char32_t c)
{
    if (c <= 0xFF) {
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0;
    }
    // Unicode's White_Space property above U+00FF (Unicode 15; U+180E left it in 6.3).
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
        c == 0x3000;
}

std::string TrimKeywords(std::string_view text)
{
    // Trimming the trailing run and then the leading run keeps exactly the span from the
    // first non-space element to the end of the last one, so one forward pass finds both.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Element element = DecodeAt(text, pos);
        if (!element.valid || !IsTrimSpace(element.codePoint)) {
            if (begin == text.size()) {
                begin = pos;
            }
            end = pos + element.length;
        }
        pos += element.length;
    }
    if (begin >= end) {
        return {};
    }
    return std::string(text.substr(begin, end - begin));
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Element element = DecodeAt(text, pos);
        if (!element.valid) {
            return false;
        }
        pos += element.length;
    }
    return true;
}

std::string PercentEncode(std::string_view text)
{
    std::string result;
    result.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            result += ch;
        } else {
            result += '%';
            result += kHexDigits[byte >> 4];
            result += kHexDigits[byte & 0x0Fu];
        }
    }
    return result;
}

std::string Abbreviate(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    constexpr std::string_view kEllipsis = "...";
    if (maxBytes <= kEllipsis.size())
        return std::string(kEllipsis.substr(0, maxBytes));
    size_t cut = maxBytes - kEllipsis.size();
    // Back up over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + std::string(kEllipsis);
}

std::string ShownText(std::string_view text)
{
    // Only the beginning is looked at, however long the text.
    text = text.substr(0, kShownText + 1);
    std::string valid;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Element element = DecodeAt(text, pos);
        if (element.valid)
            valid.append(text.substr(pos, element.length));
        else
            valid.append("\xEF\xBF\xBD"); // U+FFFD REPLACEMENT CHARACTER
        pos += element.length;
    }
    return Abbreviate(valid, kShownText);
}

namespace {

// Format characters (Unicode category Cf) that change how text reads or hide it.
bool IsFormatControl(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E},
        {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::string QuestionText(std::string_view text)
{
    std::string result;
    bool lineBreak = false; // a run of line breaks, not yet written
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Element element = DecodeAt(text, pos);
        const std::string_view bytes = text.substr(pos, element.length);
        pos += element.length;
        if (!element.valid) {
            result.append(bytes);
            continue;
        }
        const char32_t c = element.codePoint;
        if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
            // The blanks before a line break go with it.
            while (!result.empty() && (result.back() == ' ' || result.back() == '\t'))
                result.pop_back();
            lineBreak = !result.empty();
            continue;
        }
        if (IsFormatControl(c) || (IsControl(c) && c != '\t'))
            continue;
        if (lineBreak) {
            if (c == ' ' || c == '\t')
                continue;
            result += '\n';
            lineBreak = false;
        }
        result.append(bytes);
    }
    return result;
}

std::string EscapeControls(std::string_view text)
{
    std::string result;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Element element = DecodeAt(text, pos);
        if (element.valid && IsControl(element.codePoint)) {
            const auto c = unsigned(element.codePoint);
            result += c < 0x80 ? "\\x" : "\\u00";
            result += kHexDigits[c >> 4];
            result += kHexDigits[c & 0x0Fu];
        } else {
            result.append(text.substr(pos, element.length));
        }
        pos += element.length;
    }
    return result;
}

} // namespace vendrake
