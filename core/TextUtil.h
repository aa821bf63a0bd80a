#pragma once
// Text helpers of the search core. All text is UTF-8.

#include <string>
#include <string_view>

namespace vendrake {

// True for the white space that trimming removes: U+0009..U+000D, U+0020, U+00A0 and
// above U+00FF the characters of Unicode's White_Space property. U+0085 is not.
bool IsTrimSpace(char32_t c);

// Removes the trailing, then the leading run of white space. Inner text, and bytes that
// are not valid UTF-8, are kept as they are.
std::string TrimKeywords(std::string_view text);

// Whether `a` and `b` are the same text but for the case of ASCII letters. Only ASCII
// folds: the locale must not decide it (a Turkish locale would not fold "I" to "i").
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when `text` is well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// Percent-encodes every byte except the unreserved A-Z a-z 0-9 - . _ ~ as "%XX"
// with upper-case hex digits.
std::string PercentEncode(std::string_view text);

// `text` cut to at most `maxBytes` bytes for a one-line display: a longer text keeps its
// beginning, cut at a UTF-8 character boundary, and ends in "..." (within the limit).
std::string Abbreviate(std::string_view text, size_t maxBytes);

// The most of a page's own text (a tooltip, a hovered link, a dialog's message) that the
// window shows. The toolkit lays out a text whole before it shows any of it: 20 KB in a
// tooltip held the window 2 s, 1 MB for minutes.
constexpr size_t kShownText = 300;

// A page's text as the window may show it: cut to kShownText bytes (see Abbreviate), and
// valid UTF-8, which the toolkit's widgets require.
std::string ShownText(std::string_view text);

// A page's question as the window asks it: without the characters that reorder or hide
// text (bidirectional and other format controls: "Press OK to \u202Eredaolnwod" read as
// "Press OK to downloader") or control characters, and with each run of line breaks and
// the blanks between them made one line break, none at either end (a prompt ending in 200
// line breaks laid out a bar taller than the window, which then showed none).
std::string QuestionText(std::string_view text);

// `text` for a terminal: control characters (C0, DEL, C1) written as \xNN or \u00NN, so
// that nothing a person typed or a script passed can move the cursor or recolour it.
std::string EscapeControls(std::string_view text);

} // namespace vendrake
