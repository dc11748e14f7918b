// Scrambling of the connection passwords kept in the settings file, so that
// they do not stand readable there. This only hides the text from a casual
// look; it is not encryption, and the file holding it is kept private (0600).
//
// The scrambled form is decimal numbers separated by single blanks, the
// fifth of them a length number, followed by a marker for passwords longer
// than ten characters. Every octet of the password is kept, blanks at its
// ends included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// The scrambled form of a password; "" for "".
std::string ScramblePassword(std::string_view plain);

// The password a scrambled form stands for. A text that is not a complete
// scrambled form (a password stored by hand, or a form cut short) is
// returned unchanged.
std::string UnscramblePassword(std::string_view stored);

// The call counter that picks the filler; tests set it back to 0.
void ResetPasswordScrambleCounter();

}  // namespace vellory
