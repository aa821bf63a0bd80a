#pragma once
// A text in the user's language, as UTF-8 for the strings the engine and the core take.
// Texts are marked for the catalogue with _(), wxTRANSLATE() or, in the core, N_().

#include <wx/translation.h>

#include <string>

namespace vendrake {

inline std::string Tr(const char* text)
{
    return wxGetTranslation(text).utf8_string();
}

} // namespace vendrake
