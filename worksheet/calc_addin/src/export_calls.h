// A call of an export from Calc or a macro, by its place in the table of
// exports (quorbit::exports::kExportList): the arguments come as host values
// (what Calc passed), each is turned into the type the export declares
// (argument_coercion.h), and the export is called in libquorbit.so. An
// argument that does not convert (a text where a number belongs, a block
// where one value belongs, a number beyond an integer's range) gives the
// library's code for it, 999996 (DLL_MEM_ERROR, an argument that could not
// be converted), without a call. Outputs (host_out arguments) are written
// back into `args`. Never throws.
#pragma once

#include <cstddef>
#include <span>

#include "quorbit/host_value.h"

namespace quorbit::calc_addin {

HostValue CallExport(std::size_t index, std::span<HostValue> args) noexcept;

// The code of an argument that does not convert, as the export's result.
HostValue UnconvertedArgument(std::size_t index) noexcept;

// The export's failure value from the table (for an argument that names the
// value, that argument as given).
HostValue FailureValue(std::size_t index, std::span<const HostValue> args) noexcept;

}  // namespace quorbit::calc_addin
