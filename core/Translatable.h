#pragma once
// Marks a text of the core for translation. The core stays free of any toolkit, so it
// keeps the English text; the window translates it where it shows it. (wx defines the
// same macro the same way.)

#include <string>

#ifndef N_
#define N_(text) (text)
#endif
// Marks a text that takes a count, in its English singular and plural, for translation;
// it stands for both arguments of a TranslatePlural.
#define NP_(singular, plural) singular, plural

namespace vendrake {

// A text's translation; the English text itself where there is none.
using Translate = std::string (*)(const char* text);
inline std::string Untranslated(const char* text)
{
    return text;
}

// The translation of the form for `count` of a text that takes a count (gettext's ngettext).
using TranslatePlural = std::string (*)(const char* singular, const char* plural, unsigned long count);
inline std::string UntranslatedPlural(const char* singular, const char* plural, unsigned long count)
{
    return count == 1 ? singular : plural;
}

// Both, for what says texts of either kind.
struct Translator {
    Translate text = Untranslated;
    TranslatePlural plural = UntranslatedPlural;
};

} // namespace vendrake
