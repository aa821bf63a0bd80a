#pragma once
// Which part of a settings file's text is sound enough to hand to wxFileConfig. Its
// parser stops the program with an assertion on some lines (an empty key, a group
// header seen twice) and warns about others; a line like that is damage, and nothing
// after it is trusted either.

#include <cstddef>
#include <string_view>

namespace vendrake::settings {

struct SoundPart {
    size_t length = 0;   // bytes of the text, from its start, that are sound
    int damagedLine = 0; // 1-based number of the first damaged line; 0 if none
};

// The sound lines are: blank lines, comments ("#" or ";"), group headers "[A/B]" and
// entries "Key=value", in valid UTF-8 without control characters, names made only of
// the characters wxFileConfig writes without escaping, values whose escapes it reads
// back exactly, and no group or key (in its group) given twice. `complete` is false when
// the text is only the start of the file: its last line, if unterminated, is not sound.
SoundPart FindSoundPart(std::string_view text, bool complete = true);

} // namespace vendrake::settings
