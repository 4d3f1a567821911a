#pragma once

#include <string>
#include <string_view>

namespace carlot::remote {

/* Text helpers for design data and settings: the same result whatever the device language. */

/* Without white space at both ends. */
std::string_view TrimBlanks(std::string_view text);
bool IsBlank(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/* A decimal number with a point as decimal separator, an optional sign and exponent ("1.5",
   "-2", "+3", "2.5e3"), blanks around it allowed. False when the whole text is not one. */
bool ParseInvariantFloat(std::string_view text, float& out);
/* A float as text with a point as decimal separator, shortest form ("0.5", "3"). */
std::string FormatInvariantFloat(float value);
/* A decimal int with an optional sign, blanks around it allowed. */
bool ParseInvariantInt(std::string_view text, int& out);

}  // namespace carlot::remote
