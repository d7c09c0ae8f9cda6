// The platform's conversions of one host value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// One cell read as a number, the rule of every range of numbers and every
// cell the library reads as one: an empty cell is 0; a finite number as it
// is (currency in units, a date as its serial, a nested host value as what it
// holds); a Boolean 1 or 0. Anything else is no number: a text (one that
// reads as a number too: the host's own functions skip text cells in a
// range), an error value, NaN, an infinity, an object or an array.
std::optional<extended> CellNumber(const HostValue& v) noexcept;
// CellNumber, or HostError naming what the cell holds.
extended HostValueToExtended(const HostValue& v);
// To a text: empty and null "", numbers in the general format with the user's
// decimal separator, dates in the user's short format, Booleans "True" and
// "False", texts as they are. Error values, objects and arrays throw HostError.
std::string HostValueToText(const HostValue& v);

// True for codes 2-7 holding a finite number.
bool IsNumericValue(const HostValue& v);

}  // namespace quorbit
