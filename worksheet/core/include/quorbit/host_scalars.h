// The platform's conversions of one host value.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// To an extended real without a type test: empty 0, finite numbers as they
// are, currency in units, a date as its serial, a Boolean 0 or -1, a text that
// is a number in the user's format as that number. Anything else (NaN and
// infinities too) throws HostError.
extended HostValueToExtended(const HostValue& v);
// To a text: empty and null "", numbers in the general format with the user's
// decimal separator, dates in the user's short format, Booleans "True" and
// "False", texts as they are. Error values, objects and arrays throw HostError.
std::string HostValueToText(const HostValue& v);

// True for codes 2-7 holding a finite number.
bool IsNumericValue(const HostValue& v);

}  // namespace quorbit
