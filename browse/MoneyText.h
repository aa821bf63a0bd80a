#pragma once
// Amounts as the window shows them: the currency's code, then the amount in the people's
// own decimal mark ("EUR 12,34").

#include "PriceText.h"

#include <wx/numformatter.h>
#include <wx/string.h>

inline wxString ShownMoney(const vendrake::Money& money)
{
    return wxString::FromUTF8(
        vendrake::FormatMoney(money, static_cast<char>(wxNumberFormatter::GetDecimalSeparator())));
}
