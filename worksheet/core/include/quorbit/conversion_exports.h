// The exports that only convert.
#pragma once

#include <cstdint>
#include <string>

#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"
#include "quorbit/worksheet_types.h"

namespace quorbit {

// The message of a library error code, as a text host value.
QUORBIT_EXPORT void RavError(HostValue& result, std::int32_t code);
// The data's cells with empty, null, error values, Booleans and nested values
// blanked (the empty text).
QUORBIT_EXPORT void dHideErrors(HostValue& result, const HostValue& data);
// The text without its sheet qualifiers, in an array [0..0, 0..0].
QUORBIT_EXPORT void dStripSheetNames(HostValue& result, const char* text);

}  // namespace quorbit
