#pragma once
// Number texts of the calculator: the fixed formats of the list box, the result
// windows and the table files, and the reading of the numeric text fields.
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// A real right-aligned in at least `width` characters with `decimals` decimals,
// fixed notation, rounded; never truncated when longer ("%*.*f").
std::string FixedText(double value, int width, int decimals);

// An integer right-aligned in at least `width` characters (0: shortest form).
std::string IntText(long long value, int width = 0);

// Reads a whole field as a number with a period as decimal separator, whatever
// the user's formats: platform::ParseNumber with the C locale's symbols (blanks
// around it, a sign, also the minus sign U+2212, an exponent). Empty text, any
// other character (a comma among them), infinities and NaN give no value.
std::optional<double> ParseNumber(std::string_view text);

// ParseNumber for a field that must hold a number: throws InvalidInput otherwise.
double FieldNumber(std::string_view text);

}  // namespace calc
