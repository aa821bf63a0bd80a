#pragma once
// Marks a text of the core for translation. The core stays free of any toolkit, so it
// keeps the English text; the window translates it where it shows it. (wx defines the
// same macro the same way.)

#include <string>

#ifndef N_
#define N_(text) (text)
#endif

namespace vendrake {

// A text's translation; the English text itself where there is none.
using Translate = std::string (*)(const char* text);
inline std::string Untranslated(const char* text)
{
    return text;
}

} // namespace vendrake
