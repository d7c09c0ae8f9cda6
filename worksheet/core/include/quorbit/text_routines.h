// Texts to numbers and small text routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The text as a double host value when it is a number in the user's format,
// else the text itself.
HostValue TextToHostValueNumber(std::string_view text);
bool TextToDouble(std::string_view text, double& value);
extended TextToExtended(std::string_view text, extended defaultValue);
// Every blank removed, "[" and "{" turned into "(", "]" and "}" into ")".
std::string NormaliseFormula(std::string_view text);
// The first n - 1 characters.
std::string LeftOf(std::string_view text, std::int32_t n);
// The text after (before) the first occurrence of the pattern; empty when
// the pattern does not occur.
std::string TextAfter(std::string_view pattern, std::string_view text);
std::string TextBefore(std::string_view pattern, std::string_view text);
// 1-based position of the last non-overlapping occurrence; 0 when none.
std::int32_t LastPos(std::string_view pattern, std::string_view text);

}  // namespace quorbit
