#pragma once
// Marks a text of the core for translation. The core stays free of any toolkit, so it
// keeps the English text; the window translates it where it shows it. (wx defines the
// same macro the same way.)
#ifndef N_
#define N_(text) (text)
#endif
