// The shared library as a host sees it, checked against the table of exports:
// its dynamic symbols are exactly the table's, each export is found by name
// and answers a call of its declared type without letting anything escape.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quorbit/export_list.h"
#include "quorbit/host_value_builders.h"

namespace quorbit::exports {
namespace {

// The names `nm -D --defined-only` lists for the library.
std::set<std::string> DynamicSymbols(const std::string& library) {
  const std::string command = std::string(QUORBIT_NM) + " -D --defined-only " + library;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> names;
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  return names;
}

class SharedLibrary : public ::testing::Test {
 protected:
  // Loaded once and kept: the OpenMP run-time that the numerical libraries
  // bring in keeps a few bytes from its load that an unload would lose.
  static void SetUpTestSuite() {
    Library = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(Library, nullptr) << dlerror();
  }
  static Function Find(std::string_view name) {
    return reinterpret_cast<Function>(dlsym(Library, std::string(name).c_str()));
  }
  static void* Library;
};
void* SharedLibrary::Library = nullptr;

TEST_F(SharedLibrary, DynamicSymbolsAreExactlyTheTablesExports) {
  std::set<std::string> table;
  for (const ExportInfo& e : kExportList) table.emplace(e.name);
  for (std::string_view name : kHostInterfaceEntries) table.emplace(name);
  const std::set<std::string> symbols = DynamicSymbols(QUORBIT_LIBRARY_FILE);
  ASSERT_FALSE(symbols.empty()) << "nm listed nothing";
  for (const std::string& name : symbols) EXPECT_TRUE(table.contains(name)) << name << " leaks from the library";
  for (const std::string& name : table) EXPECT_TRUE(symbols.contains(name)) << name << " is not exported";
}

// Every export, called by name with empty ranges, zeros and empty texts (the
// host's services answer Cancel, files go to a scratch folder): nothing
// escapes, and a double result is a number or the failure NaN.
TEST_F(SharedLibrary, EveryExportAnswersACallOfItsType) {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quorbit_exports_by_name";
  std::filesystem::create_directories(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  for (const ExportInfo& e : kExportList) {
    SCOPED_TRACE(std::string(e.name));
    const Function f = Find(e.name);
    ASSERT_NE(f, nullptr);
    Call call;
    EXPECT_NO_THROW(e.invoke(f, call));
  }
  std::filesystem::remove_all(scratch);
}

// A worksheet function never answers bad cells with a blank: every host
// argument a 3 x 3 block with one NaN, infinite, text or empty cell among
// numbers, every number argument 3, and the result is never the empty value
// (exports whose failure value is the empty value or an argument aside).
TEST_F(SharedLibrary, BadCellsNeverGiveABlankCell) {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quorbit_exports_bad_cells";
  std::filesystem::create_directories(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  const std::pair<const char*, HostValue> badCells[] = {
      {"NaN", HostValue::Double(std::numeric_limits<double>::quiet_NaN())},
      {"infinity", HostValue::Double(std::numeric_limits<double>::infinity())},
      {"text", HostValue::Text("x")},
      {"empty", HostValue()},
  };
  for (const ExportInfo& e : kExportList) {
    if (e.result != Kind::Host || e.procedure || e.failureForm == Failure::Form::None ||
        e.failureForm == Failure::Form::Empty || e.failureForm == Failure::Form::Argument)
      continue;
    const Function f = Find(e.name);
    ASSERT_NE(f, nullptr) << e.name;
    for (const auto& [what, bad] : badCells) {
      SCOPED_TRACE(std::string(e.name) + " with a " + what + " cell");
      HostArray block = HostArray::HostValues(3, 3);
      for (std::int32_t i = 1; i <= 3; ++i)
        for (std::int32_t j = 1; j <= 3; ++j) block.Set(i, j, HostValue::Double(i * 3 + j));
      block.Set(2, 2, bad);
      Call call;
      for (std::size_t k = 0; k < e.arguments.size(); ++k) {
        call.args[k].host = HostValue::Array(block);
        call.args[k].number = 3;
        call.args[k].integer = 3;
        call.args[k].text = "3";
      }
      e.invoke(f, call);
      EXPECT_FALSE(call.result.IsEmpty());
    }
  }
  std::filesystem::remove_all(scratch);
}

TEST_F(SharedLibrary, AnswersThroughTheTablesTypes) {
  const auto find = [](std::string_view name) -> const ExportInfo& {
    for (const ExportInfo& e : kExportList)
      if (e.name == name) return e;
    throw std::out_of_range(std::string(name));
  };

  Call ravError;
  ravError.args[0].integer = 999996;
  find("RavError").invoke(Find("RavError"), ravError);
  EXPECT_EQ(ravError.result, HostValue::Text("DLL_MEM_ERROR: Memory allocation error"));

  Call mean;
  mean.args[0].host = testing_support::Column({1, 2, 6});
  find("dMean").invoke(Find("dMean"), mean);
  EXPECT_EQ(mean.number, 3.0);

  Call determinant;
  determinant.args[0].host = testing_support::Table({{2, 1}, {1, 3}});
  find("Determ").invoke(Find("Determ"), determinant);
  EXPECT_EQ(determinant.number, 5.0);

  Call rainbow;  // arguments by reference
  rainbow.args[0].number = 0;
  rainbow.args[1].number = 0;
  rainbow.args[2].number = 1;
  find("dRainbow").invoke(Find("dRainbow"), rainbow);
  EXPECT_NE(rainbow.integer, 999997);

  Call text;  // a text argument, and a 16-bit result
  text.args[0].text = "=SUM(Sheet1!A1:A3)";
  find("dStripSheetNames").invoke(Find("dStripSheetNames"), text);
  EXPECT_EQ(text.result.AsArray().Get(0, 0), HostValue::Text("=SUM(A1:A3)"));
  Call autoFit;
  autoFit.args[0].integer = 0;
  find("SetAutoFit").invoke(Find("SetAutoFit"), autoFit);
  EXPECT_EQ(autoFit.integer, 0);
}

// An argument whose cells do not convert (a text among numbers, a range of
// empty cells only) gives 999996, DLL_MEM_ERROR, in every export of the
// matrix, shaping, population and ordination families, whatever form its
// failures take (a number, a 1 x 1 array): each host argument in turn, the
// others a valid block of the shape the export reads.
TEST_F(SharedLibrary, MatrixFamiliesAnswerCellsThatDoNotConvertWith999996) {
  // Host arguments that are not square blocks, in argument order.
  const std::map<std::string_view, std::vector<std::pair<std::int32_t, std::int32_t>>> shapes = {
      {"dSVDSolve", {{3, 3}, {3, 1}}},
      {"dQRSolve", {{3, 3}, {3, 1}}},
      {"dProject", {{3, 3}, {3, 1}}},
      {"dRowMatrixMult", {{1, 9}, {1, 3}}},
      {"Roots", {{1, 3}}},
      {"ReplaceElementStr", {{3, 1}}},
      {"DeleteElement", {{3, 1}}},
      {"Diag", {{3, 1}}},
      {"YW", {{3, 1}}},
  };
  const std::set<std::string_view> cellsAsTheyAre = {"GetRow", "GetCol"};
  // A symmetric positive definite block, or a line of values, with the
  // middle cell `middle` (absent: a number) or every cell empty.
  const auto block = [](std::pair<std::int32_t, std::int32_t> shape, const HostValue* middle, bool empty) {
    const auto [r, c] = shape;
    HostArray a = HostArray::HostValues(r, c);
    for (std::int32_t i = 1; i <= r; ++i)
      for (std::int32_t j = 1; j <= c; ++j)
        if (!empty) a.Set(i, j, HostValue::Double(i == j ? 4 : r > 1 && c > 1 ? 1 : i + j));
    if (middle) a.Set((r + 1) / 2, (c + 1) / 2, *middle);
    return HostValue::Array(std::move(a));
  };
  const auto isMemoryCode = [](const Call& call, Kind result) {
    if (result == Kind::Double) return call.number == 999996;
    const HostValue& v = call.result;
    if (v.IsArray()) return v.AsArray().CellCount() == 1 && NumericValue(v.AsArray().Get(1, 1)) == 999996;
    return v == HostValue::Integer(999996);
  };
  const HostValue text = HostValue::Text("x");
  std::set<std::string_view> called;
  for (const ExportInfo& e : kExportList) {
    if ((e.family != "matrix" && e.family != "population") || e.procedure || cellsAsTheyAre.contains(e.name)) continue;
    const Function f = Find(e.name);
    ASSERT_NE(f, nullptr) << e.name;
    const auto shapeOf = [&](std::size_t h) {
      const auto it = shapes.find(e.name);
      return it != shapes.end() && h < it->second.size() ? it->second[h] : std::pair<std::int32_t, std::int32_t>{3, 3};
    };
    std::size_t hostArgs = 0;
    for (const ArgumentInfo& a : e.arguments) hostArgs += a.kind == Kind::Host ? 1 : 0;
    for (std::size_t bad = 0; bad < hostArgs; ++bad)
      for (const bool empty : {false, true}) {
        SCOPED_TRACE(std::string(e.name) + ", host argument " + std::to_string(bad + 1) +
                     (empty ? " of empty cells" : " holding a text"));
        Call call;
        std::size_t h = 0;
        for (std::size_t k = 0; k < e.arguments.size(); ++k) {
          call.args[k].number = 2;
          call.args[k].integer = 2;
          call.args[k].text = "t";
          if (e.arguments[k].kind != Kind::Host) continue;
          call.args[k].host = block(shapeOf(h), h == bad && !empty ? &text : nullptr, h == bad && empty);
          ++h;
        }
        e.invoke(f, call);
        EXPECT_TRUE(isMemoryCode(call, e.result)) << call.result << " " << call.number;
        called.insert(e.name);
      }
  }
  EXPECT_TRUE(called.contains("Determ") && called.contains("YW") && called.contains("dLife") && called.contains("dCA"));
}

}  // namespace
}  // namespace quorbit::exports
