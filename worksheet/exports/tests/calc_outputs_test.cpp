// What the table of exports gives the Calc extension: the types of its UNO
// interfaces (which decide what Calc's Function Wizard marks as optional)
// and the component's methods that must match them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "calc_outputs.h"

namespace quorbit::exports {
namespace {

constexpr std::string_view kSample = R"(family writers quorbit/writers_exports.h

export dJson -> host
  about    A file as a text.
  failure  999997
  flags    writes
  arg table    host  The table.
  opt fileName text  The file.

export pRun -> host
  about    Runs.
  failure  999997
  flags    procedure
  arg range  host      The range.
  arg result host_out  Written.

export pAllow -> int32
  about    Allows.
  failure  0
  flags    procedure recalculates
)";

std::map<std::string, std::string> Outputs() {
  std::map<std::string, std::string> files;
  WriteCalcOutputs(ParseExportTable(kSample, "sample"), QUORBIT_CALC_BASIC_DIR, "out",
                   [&](const std::filesystem::path& path, const std::string& text) { files[path.string()] = text; });
  return files;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  return start == std::string::npos ? std::string() : text.substr(start, text.find(to, start) - start);
}

TEST(CalcOutputs, OnlyTheRequiredArgumentsOfWorksheetFunctionsAreArraysOfRows) {
  const auto files = Outputs();
  const std::string& idl = files.at("out/QuorbitCalc.idl");
  const std::string functions = Between(idl, "interface XQuorbitFunctions", "};");
  const std::string macros = Between(idl, "interface XQuorbitMacros", "};");
  // A function that writes files takes the calling workbook first (Calc fills it in and hides it).
  EXPECT_NE(functions.find("any dJson([in] com::sun::star::beans::XPropertySet workbook, "
                           "[in] sequence< sequence< any > > table, [in] any fileName);"),
            std::string::npos)
      << functions;
  EXPECT_EQ(functions.find("pRun"), std::string::npos) << "a procedure is no worksheet function";
  // Macros pass cell-range objects: every argument of theirs stays an any.
  EXPECT_NE(macros.find("any dJson([in] any table, [in] any fileName);"), std::string::npos) << macros;
  EXPECT_NE(macros.find("any pRun([in] any range, [out] any result);"), std::string::npos) << macros;

  const std::string& addIn = files.at("out/addin_methods.hxx");
  EXPECT_NE(addIn.find("dJson(const css::uno::Reference<css::beans::XPropertySet>& workbook, "
                       "const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& a0, "
                       "const css::uno::Any& a1) override { const css::uno::Any c0 = CellArgument(a0); "
                       "return CallFromWorkbook(workbook, 0, {&c0, &a1}); }"),
            std::string::npos)
      << addIn;
  EXPECT_NE(Between(files.at("out/uno_names.hxx"), "kTakesWorkbook", "};").find("true,\n    false,\n    false,"),
            std::string::npos);
  EXPECT_NE(files.at("out/macro_methods.hxx").find("pRun(const css::uno::Any& a0, css::uno::Any& a1)"),
            std::string::npos);
}

// The menu recalculates the workbook after a procedure flagged so, when it
// gives a nonzero result, and after no other.
TEST(CalcOutputs, TheMenuRecalculatesAfterTheProceduresThatAskIt) {
  const auto files = Outputs();
  const std::string& menu = files.at("out/QuorbitMenu/Menu.xba");
  const std::string recalculate = "If result &lt;&gt; 0 Then ThisComponent.calculateAll()";
  EXPECT_NE(Between(menu, "Sub pAllowMenu", "End Sub").find(recalculate), std::string::npos) << menu;
  EXPECT_EQ(Between(menu, "Sub pRunMenu", "End Sub").find(recalculate), std::string::npos) << menu;
}

// The Basic library's modules: the fixed parts of the extension's Basic
// files, the Menu module with a routine per procedure after its helpers.
TEST(CalcOutputs, TheMenuModuleIsTheFixedPartAndARoutinePerProcedure) {
  const auto files = Outputs();
  const std::string& menu = files.at("out/QuorbitMenu/Menu.xba");
  const std::size_t helpers = menu.find("Private Function AskRange(");
  const std::size_t routine = menu.find("Sub pRunMenu");
  EXPECT_TRUE(helpers != std::string::npos && routine != std::string::npos && helpers < routine) << menu;
  EXPECT_EQ(menu.find("Sub dJsonMenu"), std::string::npos) << "a worksheet function has no menu routine";
  EXPECT_NE(files.at("out/QuorbitMenu/Demo.xba").find("Sub FitDemo"), std::string::npos);
}

TEST(CalcOutputs, EachFunctionNamesCalcsCategoryOfItsFamily) {
  const auto files = Outputs();
  EXPECT_NE(Between(files.at("out/uno_names.hxx"), "kCalcCategories", "};").find("\"Spreadsheet\""), std::string::npos);
  EXPECT_NE(files.at("out/CalcAddIns.xcu").find("<prop oor:name=\"Category\"><value>Spreadsheet</value></prop>"),
            std::string::npos);
}

}  // namespace
}  // namespace quorbit::exports
