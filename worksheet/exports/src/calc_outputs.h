// The Calc extension's share of what the table of exports generates: the UNO
// interfaces (IDL) of the add-in and of the macro service, the methods of the
// component's classes that forward each call by the export's place in the
// table, Calc's metadata of the add-in (CalcAddIns.xcu), and the Quorbit menu
// (Addons.xcu and a Basic library that asks for a procedure's ranges, whose
// fixed parts are Basic files of the extension: worksheet/calc_addin/basic/).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "quorbit/export_table.h"

namespace quorbit::exports {

// Writes one output file (only when its text changes).
using OutputWriter = std::function<void(const std::filesystem::path&, const std::string&)>;

// The help page of Quorbit in Calc (ravellon.html): a section for each
// family with an example and every function with its arguments.
std::string HelpPage(const ExportTable& table);

// Writes them into `out`. The Basic library's fixed parts are the files
// Menu.bas (the Menu module's helpers, to which a routine per procedure is
// added) and Demo.bas (the demo workbook's macros) in `basic`.
void WriteCalcOutputs(const ExportTable& table, const std::filesystem::path& basic, const std::filesystem::path& out,
                      const OutputWriter& write);

}  // namespace quorbit::exports
