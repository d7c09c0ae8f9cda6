// The arguments of a worksheet function as Calc passes them (a number, a
// text, nothing, or an array of those) turned into the types an export
// declares. A value that is not one of the declared type gives nothing, and
// the caller answers with the export's failure value without calling it.
//
// The rules are those of the host's own call of a declared function: an empty
// argument is 0 (or the empty text), a Boolean is 1 or 0, a one-cell array is
// its cell, a whole number is rounded half to even; a text is never taken for
// a number, and a larger array is never taken for a scalar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quorbit/host_value.h"

namespace quorbit::calc_addin {

std::optional<double> NumberArgument(const HostValue& v);
std::optional<std::int32_t> Int32Argument(const HostValue& v);
std::optional<std::int16_t> Int16Argument(const HostValue& v);
std::optional<std::uint8_t> ByteArgument(const HostValue& v);
// A number becomes its shortest text that reads back as the same double.
std::optional<std::string> TextArgument(const HostValue& v);

}  // namespace quorbit::calc_addin
